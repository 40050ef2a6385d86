#pragma once

#include "engine/actions/Action.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "game/stage/AbstractStageLayer.h"

// The aurora: two copies of a repeating picture, one mirrored, cross-fading over a blue
// gradient. It rises into place, then scrolls its picture where it stands; asked to end, it
// finishes the picture's cycle and rises out of the window.
class AuroraStageLayer final : public AbstractStageLayer {
  public:
    static constexpr const char* IMAGE = "bg_aurora.png";
    // Rising speed (units per second, scaled).
    static constexpr float SCROLL_VELOCITY_Y = 100.0f;
    // One half of the cross-fade (s).
    static constexpr float FADE_DURATION = 1.0f;

    static AuroraStageLayer* create() { return engine::createWith<AuroraStageLayer>(); }
    bool init() override;

    float getScrollVelocityY() override;
    int getCurrentStageType() override;
    void update(float dt) override;

    engine::Sprite* getSprite(int index) const { return index == 0 ? _first : _second; }
    engine::Node* getGradientNode() const { return _gradient; }
    // The picture's height (pixels).
    float getTextureHeight() const { return _textureHeight; }
    bool isEndingPhase() const { return _endingPhase; }

  private:
    // Moves both sprites and every child but their batch node by dy.
    void riseAll(float dy);
    void moveTextureRects(float dy);
    void setTextureRectsY(float y);

    engine::Node* _gradient = nullptr;
    engine::SpriteBatchNode* _batch = nullptr;
    engine::Sprite* _first = nullptr;
    engine::Sprite* _second = nullptr;
    float _textureHeight = 0;  // T
    float _shownHeight = 0;    // D: the rectangles' height
    float _textureOffset = 0;
    float _leavingCounter = 0;
    bool _endingPhase = false;
    bool _firstStep = true;
    // Made with the layer (at level start), run from its first step.
    engine::RefPtr<engine::Action> _firstFade, _secondFade;
};
