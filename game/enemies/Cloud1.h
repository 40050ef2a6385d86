#pragma once

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A small storm cloud that drifts up with the field, slower than it, squashing as it goes. In
// the first rounds it makes one pass across the screen; later it wanders and buds copies of
// itself. It dodges bombs and does not come back.
class Cloud1 final : public EnemySprite, public DodgeMan {
  public:
    using EnemySprite::init;

    // Most clouds alive at once, budded ones included.
    static constexpr int MAX_CLOUDS = 31;

    static Cloud1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // A quarter of the field's rise.
    float getScrollVelocityY() override;
    float getDodgeVelocity() override;

    // Starts the endless wander: the same step, then a bud, then a rest, over and over.
    void repeatStart();
    // Buds a new cloud where this one is, while fewer than MAX_CLOUDS are alive.
    void add();

  private:
    Kept<engine::Sequence> _firstStep;
    Kept<engine::Action> _squash;
    Kept<engine::RepeatForever> _wander;
};

class Cloud1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    // As many as the round.
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    // Wandering clouds bud past the limit, up to Cloud1::MAX_CLOUDS.
    int getMostEnemiesOut() override;
};
