#pragma once

#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemySprite.h"

// A cactus thrown up past the camera: it rushes up the screen huge and grey (out of reach),
// then, back at its own size, falls slowly down through the field, where it can be hit.
class Cactus final : public EnemySprite {
  public:
    using EnemySprite::init;

    static Cactus* create(engine::Texture2D* texture);
    bool init(engine::Texture2D* texture) override;
    void action() override;
    void prepareMoves() override;
    // Grey while large, white once at its own size.
    void update(float dt) override;
    // Empty while large: it can be neither hit, caught nor bumped into.
    engine::Rect boundingBox() const override;
    // No upper limit; at its own size it leaves half a window below the bottom edge.
    bool isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) override;

  private:
    Kept<engine::Action> _rush;
};

class CactusLayer final : public EnemyFactory {
  public:
    EnemySprite* allocateEnemy() override;
    void addEnemy() override;
    int getMaxEnemyNum() override;
    int getAddInterval() override;
    int getMoveType() override;
};
