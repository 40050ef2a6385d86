#pragma once

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A cactus on a parachute: it rises slowly with the field, rocking under its canopy.
class ParachuteCactus final : public EnemySprite {
  public:
    using EnemySprite::init;

    static ParachuteCactus* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;

  private:
    Kept<engine::Action> _rise;
    Kept<engine::Action> _swing;
};

class ParachuteCactusLayer final : public EnemyFactory {
  public:
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    // round + 5.
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override;
};
