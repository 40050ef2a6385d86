#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A slime that rises with the field, bobbing down and up as it goes.
class Slime1 final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Slime1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;

  private:
    Kept<engine::Action> _bob;
};

class Slime1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "slime1_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    // round + 1.
    int getMaxEnemyNum() override;
    int getAddInterval() override;
};
