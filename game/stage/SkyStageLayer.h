#pragma once

#include "engine/nodes/Sprite.h"
#include "game/stage/AbstractStageLayer.h"

// Open sky: one window-filling sprite whose repeating picture scrolls where it stands. It hands
// over as soon as it is asked to, and goes on scrolling behind the ground.
class SkyStageLayer final : public AbstractStageLayer {
  public:
    static constexpr const char* IMAGE = "bg_cloud.png";
    // Height of the sprite (design units, scaled).
    static constexpr float SPRITE_HEIGHT = 1136.0f;
    // Scrolling speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 50.0f;

    static SkyStageLayer* create() { return engine::createWith<SkyStageLayer>(); }
    bool init() override;

    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    void update(float dt) override;

    engine::Sprite* getSprite() const { return _sprite; }
    float getScrolledDistance() const { return _scrolled; }

  private:
    engine::Sprite* _sprite = nullptr;
    float _scrolled = 0;
};
