#pragma once

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// A fading trail behind a moving node. Each frame, once the node has moved at least minSeg from
// the last point, a point is added where it is now (in its parent's space); points older than
// the fade time are dropped. The points are drawn as a strip stroke points wide, textured along
// its length, its alpha falling from the head to the tail. A streak that has not moved for the
// fade time draws nothing.
class MotionStreak : public Node {
  public:
    // Most points a streak keeps (older ones go first).
    static constexpr size_t MAX_POINTS = 4096;

    // fade s; minSeg points between points (negative: stroke / 5); stroke width points; colour
    // tints the texture (through the texture cache). Null for fade <= 0.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& textureFile);
    // The same with a texture (may be null: an untextured strip).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                      Texture2D* texture);

    // Moving the streak is what lays the trail; the first placement starts it.
    void setPosition(const Point& position) override;
    using Node::setPosition;
    // Drops every point (the next one starts a new trail).
    void reset();
    // Fast mode: the strip ends at the last point laid instead of following the node between
    // points (cheaper; the head lags by up to minSeg).
    void setFastMode(bool fast) { _fastMode = fast; }
    bool isFastMode() const { return _fastMode; }
    // Until set (by the first setPosition or here), no points are laid: the trail does not
    // start from wherever the node was made.
    void setStartingPositionInitialized(bool initialized) {
        _startingPositionInitialized = initialized;
    }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    // Changes the colour of the whole trail.
    void tintWithColor(const Color3B& color) { setColor(color); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(BlendMode blend) { _blend = blend; }
    BlendMode getBlendFunc() const { return _blend; }
    float getFade() const { return _fade; }
    float getMinSeg() const { return _minSeg; }
    float getStroke() const { return _stroke; }
    void setStroke(float stroke) { _stroke = stroke; }
    // Points in the trail now.
    size_t getPointCount() const { return _points.size(); }

    // Ages the points and lays a new one when the node moved far enough.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    // Remembers the parent's transform: the points live in the parent's space.
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    // The strip through the renderer.
    void draw(Renderer& renderer, const AffineTransform& transform) override;

    MotionStreak() = default;

  private:
    struct TrailPoint {
        Point pos;      // parent space (points)
        float age = 0;  // seconds since it was laid
    };
    struct StripPoint {
        Point pos;    // parent space (points)
        float alpha;  // 0..1
    };

    std::vector<TrailPoint> _points;  // oldest first
    std::vector<StripPoint> _strip;   // draw scratch, kept so a frame allocates nothing
    std::vector<Vertex> _vertices;    // draw scratch
    std::vector<uint16_t> _indices;   // draw scratch
    AffineTransform _parentTransform;
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Alpha;
    float _fade = 0;
    float _minSeg = 0;
    float _stroke = 0;
    bool _fastMode = false;
    bool _startingPositionInitialized = false;
};

}  // namespace engine
