#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

// A picture cut into nine slices by a stretchable centre rectangle, so it can be drawn at any
// size: the corners keep their size, the edges stretch along their length, the centre both
// ways. Slices of zero size (a centre band that spans the whole width) are simply absent.
// Tinted by its colour and opacity.
class Scale9Sprite : public Node {
  public:
    // The whole image of file (through the texture cache); capInsets is the centre rectangle
    // in the image's pixels (top-left origin); an empty rectangle takes the middle third.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    // What frame shows; capInsets is relative to the frame's rectangle. Null without a frame.
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The size it is drawn at (points); smaller than the corners shrinks them evenly.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return _contentSize; }
    // The centre rectangle (frame pixels, top-left origin), clamped to the frame.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The frame's own size (pixels = points).
    const Size& getOriginalSize() const { return _originalSize; }
    SpriteFrame* getSpriteFrame() const { return _frame; }
    void setBlendFunc(BlendMode blend) { _blend = blend; }

    // Up to nine quads of one texture.
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    Scale9Sprite() = default;

  private:
    RefPtr<SpriteFrame> _frame;
    Rect _capInsets;
    Size _originalSize;
    BlendMode _blend = BlendMode::Alpha;
};

}  // namespace engine
