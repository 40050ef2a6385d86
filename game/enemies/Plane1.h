#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyMoves.h"
#include "game/enemies/EnemySprite.h"

// The first plane, nose down: in the first rounds one plane zig-zags up the field; later they
// come in threes and sweep across on a curve.
class Plane1 final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Plane1* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
};

class Plane1Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "plane1_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    // One plane in the first rounds, later three at one point, the last to appear lowest.
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getGroupSize() override;

    const EnemyMoves::ZigzagPaths& getPaths() const { return _paths; }

  private:
    EnemyMoves::ZigzagPaths _paths;
};
