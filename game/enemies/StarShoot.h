#pragma once

#include "game/enemies/Ball.h"
#include "game/enemies/EnemyFactory.h"

// Star shots: a stream of as many balls as the round number, fired from one point upwards at
// one speed and angle, a quarter of a second apart.
class StarShootLayer final : public EnemyFactory {
  public:
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getGroupSize() override;
};
