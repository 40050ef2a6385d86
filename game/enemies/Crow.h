#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A crow: rises from below the screen and sweeps across it on a wide curve, away from the side
// the craft is on.
class Crow final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Crow* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
};

// Crows of the sky stage: a few in the first rounds, a flock later.
class CrowLayer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "crow_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override;
};
