#pragma once

#include <string>

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// The fly-by plane: it dives in from above the top edge close to the camera, five times its
// size, grey and out of reach; then, at its own size, it turns and climbs back out at the top.
class Plane3 final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Plane3* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // Grey while close to the camera, white otherwise.
    void update(float dt) override;
    // Nothing to hit while close to the camera.
    engine::Rect boundingBox() const override;
    // Kept while close to the camera; afterwards gone once above the top edge.
    bool isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) override;

    // Whether it is still close to the camera.
    bool isClose() const;

  private:
    Kept<engine::Action> _flight;
};

class Plane3Layer final : public EnemyFactory {
  public:
    using EnemyFactory::init;

    static const std::string ANIMATION_NAME_FLY;  // "plane3_fly"

    bool init(Player* player) override;
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override { return 1; }
};
