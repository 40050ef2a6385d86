#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A slime of a column of ten that sweeps across the screen on one curve, one after the other.
class Slime2 final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Slime2* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
};

class Slime2Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "slime2_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    // Ten slimes at one point, half a second apart, the first on top.
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getGroupSize() override;
};
