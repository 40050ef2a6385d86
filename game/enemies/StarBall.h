#pragma once

#include "game/enemies/Ball.h"
#include "game/enemies/EnemyFactory.h"

// Star balls: many at a time, each shot off left and down at its own random speed (faster in
// later rounds); every ball bursts into its own particles when it dies.
class StarBallLayer final : public EnemyFactory {
  public:
    // A ball with its velocity.
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    // Each dead ball gets a burst of its own (the common factory reuses one emitter).
    void dead(engine::Node* sprite) override;
    // One for each ball that can be out, twice over: a burst outlives its ball.
    int getMostDeathPuffs() override { return 2 * getMostEnemiesOut(); }
    int getMaxEnemyNum() override;
    int getAddInterval() override;

  protected:
    // A ball without its velocity: that is drawn at each spawn.
    EnemySprite* newSpareEnemy() override;
};
