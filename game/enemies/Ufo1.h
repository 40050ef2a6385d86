#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// An enemy saucer. In rounds 1 and 3 it sweeps across the screen on a curve; from round 4 it
// climbs into view and zig-zags upwards, 100 units every 2 s, turning back at the edges.
class Ufo1 final : public EnemySprite {
  public:
    using EnemySprite::init;

    // Tag of the zig-zag step.
    static constexpr int TAG_MOVE = 99;

    static Ufo1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // One zig-zag step, 200 to 300 units to a random side (turned back after an edge) and 100
    // up; a step across the left edge goes straight up, one across the right edge ends on it.
    void moving();

    bool mustTurnLeft() const { return _mustTurnLeft; }
    bool mustTurnRight() const { return _mustTurnRight; }

  private:
    bool _mustTurnLeft = false;
    bool _mustTurnRight = false;
    Kept<engine::Action> _climb;
    // Two: each step starts the next from its own last action.
    Kept<engine::Sequence, 2> _steps;
};

// One saucer, from round 2 a second a second later, from round 10 a third.
class Ufo1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "ufo1_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override { return 1; }
    int getGroupSize() override;
};
