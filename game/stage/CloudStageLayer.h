#pragma once

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/stage/AbstractStageLayer.h"

// A bank of clouds: a tall repeating strip with soft caps at both ends. It rises until its top
// cap has left the window, then scrolls the strip's picture where it stands; asked to end, it
// finishes the picture's cycle and rises out with its bottom cap.
class CloudStageLayer final : public AbstractStageLayer {
  public:
    static constexpr const char* STRIP_IMAGE = "cloud_stage.png";
    static constexpr const char* CAP_IMAGE = "cloud_stage_1.png";
    // Rising speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 200.0f;
    // The strip is this many window heights tall.
    static constexpr float STRIP_HEIGHTS = 3.0f;

    static CloudStageLayer* create() { return engine::createWith<CloudStageLayer>(); }
    bool init() override;

    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    void update(float dt) override;

    engine::Sprite* getStrip() const { return _strip; }
    // The caps' boxes in the stage's space.
    engine::Rect getTopCapBox() const;
    engine::Rect getBottomCapBox() const;
    bool isExiting() const { return _exit; }

  private:
    engine::Sprite* _strip = nullptr;
    engine::SpriteBatchNode* _caps = nullptr;
    engine::Sprite* _topCap = nullptr;
    engine::Sprite* _bottomCap = nullptr;
    float _textureOffset = 0;
    bool _exit = false;
};
