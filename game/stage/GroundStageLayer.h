#pragma once

#include "engine/nodes/Sprite.h"
#include "game/stage/AbstractStageLayer.h"

// The last stage: the landscape rises from below, the far layers slower than the near ones
// while the sun is up, until the trees reach the window's bottom and the saucer lands. It never
// ends through coins.
class GroundStageLayer final : public AbstractStageLayer {
  public:
    // Never reached: the last stage is left only by landing.
    static constexpr int NORMA_COIN_NUM = 999999;
    // Rising speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 150.0f;

    static GroundStageLayer* create() { return engine::createWith<GroundStageLayer>(); }
    bool init() override;

    int getNormaCoinNum() override;
    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    // Moves the landscape with its parallax factors; nothing once landed.
    void scrollY(float dy) override;
    void update(float dt) override;

    // The trees have reached the window's bottom: the level is over.
    bool isLanded() const { return _landed; }

    engine::Sprite* getTree() const { return _tree; }
    engine::Sprite* getSun() const { return _sun; }
    engine::Sprite* getSea() const { return _sea; }
    engine::Sprite* getMountain01() const { return _mountain01; }
    engine::Sprite* getMountain02() const { return _mountain02; }
    // Where the landscape's bottom starts (points).
    float getBaseY() const { return _baseY; }

  private:
    // How fast child rises relative to the stage.
    float factorFor(const engine::Node* child, bool sunUp) const;

    engine::Sprite* _tree = nullptr;
    engine::Sprite* _sun = nullptr;
    engine::Sprite* _sea = nullptr;
    engine::Sprite* _mountain01 = nullptr;
    engine::Sprite* _mountain02 = nullptr;
    float _baseY = 0;
    bool _landed = false;
};
