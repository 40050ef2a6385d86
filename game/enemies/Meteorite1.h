#pragma once

#include "engine/base/Ref.h"
#include "engine/nodes/MotionStreak.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyMoves.h"
#include "game/enemies/EnemySprite.h"

// A burning meteor that shoots up the screen in 10 s with a fiery trail, drifting sideways
// towards the craft until it has passed it and tilting the way it drifts.
class Meteorite1 final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Meteorite1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // Homes on the craft, tilts and drags the trail.
    void update(float dt) override;
    // The trail goes with it.
    void onExit() override;

    float getDriftX() const { return _driftX; }
    engine::MotionStreak* getStreak() const { return _streak; }

  private:
    engine::RefPtr<engine::MotionStreak> _streak;  // this life's trail
    EnemyMoves::KeptStreaks _keptStreaks;
    float _driftX = 0;
    Kept<engine::Action> _rise;
    Kept<engine::Action> _wobble;
};

class Meteorite1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override { return 1; }
};
