#include "engine/nodes/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/nodes/TextureCache.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A negative minimum segment means this share of the stroke width.
constexpr float AUTO_MIN_SEG_SHARE = 0.2f;
// The live head is drawn only when it is this far from the last point (points).
constexpr float HEAD_EPSILON = 1e-3f;

}  // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    Texture2D* texture =
        textureFile.empty() ? nullptr : TextureCache::shared().addImage(textureFile);
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    return createVia<MotionStreak>(
        [&](MotionStreak* s) { return s->initWithFade(fade, minSeg, stroke, color, texture); });
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    if (!(fade > 0)) {
        ENGINE_LOG_ERROR("MotionStreak: fade %.3f s must be positive", static_cast<double>(fade));
        return false;
    }
    _fade = fade;
    _stroke = stroke;
    _minSeg = minSeg < 0 ? stroke * AUTO_MIN_SEG_SHARE : minSeg;
    _texture = texture;
    setColor(color);
    // The trail is drawn from the node's position, not offset by an anchor.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({});
    _points.clear();
    _startingPositionInitialized = false;
    // At most a point a step, each living fade s: room for a whole trail at the frame rate, so
    // a trail grows none of its lists in play.
    const double step = Director::getInstance()->getAnimationInterval();
    const size_t most = step > 0
                            ? std::min(MAX_POINTS, static_cast<size_t>(std::ceil(fade / step)) + 2)
                            : MAX_POINTS;
    _points.reserve(most);
    _strip.reserve(most + 1);
    _vertices.reserve(2 * (most + 1));
    _indices.reserve(6 * most);
    return true;
}

void MotionStreak::setPosition(const Point& position) {
    _startingPositionInitialized = true;
    Node::setPosition(position);
}

void MotionStreak::reset() {
    _points.clear();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    if (!_startingPositionInitialized) return;
    for (TrailPoint& p : _points)
        p.age += dt;
    auto faded = std::find_if(_points.begin(), _points.end(),
                              [this](const TrailPoint& p) { return p.age < _fade; });
    _points.erase(_points.begin(), faded);

    const bool farEnough = _points.empty() || _points.back().pos.distance(_position) >= _minSeg;
    if (!farEnough) return;
    if (_points.size() >= MAX_POINTS) _points.erase(_points.begin());
    _points.push_back({_position, 0});
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    _parentTransform = parentTransform;
    Node::visit(renderer, parentTransform);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& transform) {
    (void)transform;  // the points are in the parent's space
    if (_points.empty()) return;
    std::vector<StripPoint>& strip = _strip;
    strip.clear();
    for (const TrailPoint& p : _points)
        strip.push_back({p.pos, 1.0f - p.age / _fade});
    if (!_fastMode && _points.back().pos.distance(_position) > HEAD_EPSILON) {
        strip.push_back({_position, 1.0f});
    }
    const size_t n = strip.size();
    if (n < 2) return;

    const float half = _stroke * 0.5f;
    const float opacity = static_cast<float>(_opacity) / 255.0f;
    _vertices.clear();
    Point normal(0, 1);
    for (size_t i = 0; i < n; ++i) {
        const Point tangent = strip[std::min(i + 1, n - 1)].pos - strip[i > 0 ? i - 1 : 0].pos;
        if (tangent.lengthSquared() > 0) {
            const Point t = tangent.normalized();
            normal = {-t.y, t.x};
        }
        const Point left = _parentTransform.apply(strip[i].pos + normal * half);
        const Point right = _parentTransform.apply(strip[i].pos - normal * half);
        const float a = std::clamp(strip[i].alpha, 0.0f, 1.0f) * opacity;
        const Color4B color =
            Color4F{_color.r / 255.0f, _color.g / 255.0f, _color.b / 255.0f, a}.toBytes();
        // Along the length: v from the tail (0) to the head (1).
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        _vertices.push_back({left.x, left.y, color, 0, v});
        _vertices.push_back({right.x, right.y, color, 1, v});
    }
    _indices.clear();
    for (size_t i = 0; i + 1 < n; ++i) {
        // Each segment joins two cross-sections of two vertices: a quad in the usual order.
        uint16_t seg[6];
        writeQuadIndices(seg, static_cast<uint16_t>(2 * i));
        _indices.insert(_indices.end(), seg, seg + 6);
    }
    renderer.drawTriangles(_texture ? _texture->getName() : 0, _vertices.data(),
                           static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()), _blend);
}

}  // namespace engine
