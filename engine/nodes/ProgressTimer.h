#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"

namespace engine {

// How a progress timer reveals its sprite.
enum class ProgressTimerType {
    RADIAL,  // a pie sector around the midpoint, clockwise from twelve o'clock
    BAR,     // a rectangle growing from the midpoint along the axes whose change rate is 1
};

// Shows part of a sprite by a percentage (0..100): a gauge or a growing beam. Its content size
// is the sprite's; its colour and opacity are the sprite's (setting either on the timer sets
// the sprite's, so tints and fades run on the timer).
class ProgressTimer : public Node {
  public:
    // A bar timer (midpoint (0.5, 0.5), rates (1, 1), 0 %) over sprite; null when sprite is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    // The sprite shown (retained); its content size becomes the timer's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(ProgressTimerType type) { _type = type; }
    ProgressTimerType getType() const { return _type; }
    // Where the visible part grows from, in fractions of the content size (each clamped 0..1).
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return _midpoint; }
    // Bar only: 1 on an axis makes the bar grow along it; 0 keeps that axis whole (each 0..1).
    void setBarChangeRate(const Point& rate);
    const Point& getBarChangeRate() const { return _barChangeRate; }
    // The shown share in percent, clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Bar: grows from the mirrored midpoint; radial: runs counter-clockwise.
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    // Bar only: the shown part of the content in points (node space).
    Rect visibleBarRect() const;

    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    ProgressTimer() = default;

  private:
    // Maps a point of the content (fractions 0..1) to a vertex of the sprite's picture.
    Vertex vertexAt(Point fraction, const AffineTransform& transform, Color4B color) const;
    void drawBar(Renderer& renderer, const AffineTransform& transform, Color4B color);
    void drawRadial(Renderer& renderer, const AffineTransform& transform, Color4B color);

    RefPtr<Sprite> _sprite;
    ProgressTimerType _type = ProgressTimerType::BAR;
    Point _midpoint{0.5f, 0.5f};
    Point _barChangeRate{1, 1};
    float _percentage = 0;
    bool _reverse = false;
    std::vector<Vertex> _fan;
    std::vector<uint16_t> _fanIndices;
};

// Runs a progress timer's percentage from one value to another (percent) over its duration.
class ProgressFromTo : public ActionInterval {
  public:
    // from -> to percent over duration s.
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    // The target must be a ProgressTimer; any other node is left alone.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressFromTo* clone() const override;
    // to -> from over the same duration.
    ProgressFromTo* reverse() const override;

  private:
    float _from = 0, _to = 100;
    ProgressTimer* _timer = nullptr;  // the target when it is a timer
};

}  // namespace engine
