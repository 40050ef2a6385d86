/*
 * Draws a chosen share of a sprite's picture, either as one cropped quad or as a fan of triangles,
 * and animates that share over time. The setters only store clamped state; draw() turns away
 * everything that has no area and then hands over to the bar or the radial path. Both paths
 * describe their shape in fractions of the sprite's texture rectangle and let vertexAt() turn
 * these into positions and texture coordinates. The action at the end feeds setPercentage() from
 * its update, so the timer needs no clock of its own.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float PERCENT_FULL = 100.0f;
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Angle of v clockwise from straight up (counter-clockwise when reversed), in [0, 2pi).
float sweepAngle(Point v, bool reverse) {
    // Swapping the usual atan2 arguments puts zero at straight up and makes angles grow clockwise.
    // For v = (1, 0) this gives pi/2; reversed it gives -pi/2, which the next line lifts to 3pi/2.
    float a = std::atan2(reverse ? -v.x : v.x, v.y);
    return a < 0 ? a + TWO_PI : a;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createVia<ProgressTimer>([&](ProgressTimer* p) { return p->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // A null sprite leaves size, colour and opacity as they were; draw() and visibleBarRect()
    // check for it.
    if (!sprite) return;
    setContentSize(sprite->getContentSize());
    _color = sprite->getColor();
    _opacity = sprite->getOpacity();
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    // Keeps the radial centre inside the rectangle, so the distances from it to the sides in
    // drawRadial() cannot be negative.
    _midpoint = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Point& rate) {
    _barChangeRate = Point(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage) {
    if (!(percentage > 0)) percentage = 0;  // also NaN
    _percentage = std::min(percentage, PERCENT_FULL);
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    // draw() takes its tint from the sprite, so the colour has to be passed on to show.
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

Rect ProgressTimer::visibleBarRect() const {
    if (!_sprite) return Rect();
    const float share = _percentage / PERCENT_FULL;
    // Gives the shown interval [lo, hi] of one axis in fractions. With mid 0.5, rate 1 and 50 %,
    // along is 0.5 and the interval 0.25..0.75; with mid 0 and 25 % it is 0..0.25, or 0.75..1 when
    // reversed. Rate 0 makes along 1, the whole axis.
    auto span = [&](float mid, float rate, float& lo, float& hi) {
        if (_reverse) mid = 1 - mid;
        const float along = rate * share + (1 - rate);
        lo = mid - mid * along;
        hi = mid + (1 - mid) * along;
    };
    float x0, x1, y0, y1;
    span(_midpoint.x, _barChangeRate.x, x0, x1);
    span(_midpoint.y, _barChangeRate.y, y0, y1);
    const Size size = _sprite->getTextureRect().size;
    const Point offset = _sprite->getOffsetPosition();
    return Rect(offset.x + x0 * size.width, offset.y + y0 * size.height, (x1 - x0) * size.width,
                (y1 - y0) * size.height);
}

// Needs a sprite with a texture of non-zero size, which draw() checks before either path runs. A
// flip mirrors only the texture lookup, not the position, so the direction of growth on screen
// stays the same.
Vertex ProgressTimer::vertexAt(Point f, const AffineTransform& transform, Color4B color) const {
    const Rect& rect = _sprite->getTextureRect();
    const Point offset = _sprite->getOffsetPosition();
    const Texture2D* texture = _sprite->getTexture();
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    const Point p =
        transform.apply({offset.x + f.x * rect.size.width, offset.y + f.y * rect.size.height});
    // Image rows run downwards, node y upwards.
    const float fu = _sprite->isFlipX() ? 1 - f.x : f.x;
    const float fv = _sprite->isFlipY() ? f.y : 1 - f.y;
    return {p.x, p.y, color, (rect.origin.x + fu * rect.size.width) / texW,
            (rect.origin.y + fv * rect.size.height) / texH};
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    // The percentage test matters for bars: with rates (0, 0) the rectangle is whole even at 0 %,
    // and only this return hides it.
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0) return;
    const Texture2D* texture = _sprite->getTexture();
    const Size size = _sprite->getTextureRect().size;
    // These sizes are divisors further on, in vertexAt() and in both drawing paths.
    if (texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0 || size.width <= 0 ||
        size.height <= 0)
        return;
    const Color3B c = _sprite->getColor();
    const Color4B color{c.r, c.g, c.b, _sprite->getOpacity()};
    if (_type == ProgressTimerType::BAR)
        drawBar(renderer, transform, color);
    else
        drawRadial(renderer, transform, color);
}

void ProgressTimer::drawBar(Renderer& renderer, const AffineTransform& transform, Color4B color) {
    const Rect r = visibleBarRect();
    if (r.size.width <= 0 || r.size.height <= 0) return;
    const Size size = _sprite->getTextureRect().size;
    const Point offset = _sprite->getOffsetPosition();
    // Takes the rectangle back from node space to the fractions vertexAt() expects, undoing the
    // offset and the scaling.
    const float x0 = (r.getMinX() - offset.x) / size.width;
    const float x1 = (r.getMaxX() - offset.x) / size.width;
    const float y0 = (r.getMinY() - offset.y) / size.height;
    const float y1 = (r.getMaxY() - offset.y) / size.height;
    const Vertex quad[4] = {
        vertexAt({x0, y0}, transform, color), vertexAt({x1, y0}, transform, color),
        vertexAt({x0, y1}, transform, color), vertexAt({x1, y1}, transform, color)};
    renderer.drawQuad(_sprite->getTexture()->getName(), quad, _sprite->getBlendFunc());
}

void ProgressTimer::drawRadial(Renderer& renderer, const AffineTransform& transform,
                               Color4B color) {
    const TextureId id = _sprite->getTexture()->getName();
    // A full sweep covers the rectangle wherever the midpoint lies, so one quad replaces the fan.
    if (_percentage >= PERCENT_FULL) {
        const Vertex quad[4] = {
            vertexAt({0, 0}, transform, color), vertexAt({1, 0}, transform, color),
            vertexAt({0, 1}, transform, color), vertexAt({1, 1}, transform, color)};
        renderer.drawQuad(id, quad, _sprite->getBlendFunc());
        return;
    }
    // Worked in points so the sweep's angle is the one seen on screen.
    const Size size = _sprite->getTextureRect().size;
    const Point centre(_midpoint.x * size.width, _midpoint.y * size.height);
    const float end = _percentage / PERCENT_FULL * TWO_PI;
    // Follows a ray from the centre to the first side it meets: t is the smallest distance to a
    // side the ray heads for, and sides nearly parallel to it are skipped. In a 100 x 50 rectangle
    // with its centre at (50, 25), 45 degrees gives distances 70.7 and 35.4, so the ray ends at
    // (75, 50).
    auto boundary = [&](float angle) {
        const Point d(_reverse ? -std::sin(angle) : std::sin(angle), std::cos(angle));
        float t = std::numeric_limits<float>::max();
        constexpr float EPS = 1e-6f;
        if (d.x > EPS) t = std::min(t, (size.width - centre.x) / d.x);
        if (d.x < -EPS) t = std::min(t, -centre.x / d.x);
        if (d.y > EPS) t = std::min(t, (size.height - centre.y) / d.y);
        if (d.y < -EPS) t = std::min(t, -centre.y / d.y);
        return centre + d * t;
    };
    std::vector<std::pair<float, Point>> rim;
    rim.push_back({0.0f, boundary(0)});
    const Point corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    for (const Point& corner : corners) {
        const Point v = corner - centre;
        // With the midpoint on a corner there is no direction to it, and the fan's hub already
        // covers it.
        if (v.lengthSquared() == 0) continue;
        const float a = sweepAngle(v, _reverse);
        // Corners inside the sweep must be rim points, or the fan would cut them off. At 50 % of a
        // centred square, end is pi and the two right corners (pi/4 and 3pi/4) are taken. The
        // bounds are strict because boundary() already supplies the points at 0 and end.
        if (a > 0 && a < end) rim.push_back({a, corner});
    }
    rim.push_back({end, boundary(end)});
    // The corners were tried in a fixed order; neighbouring triangles need them in sweep order.
    std::sort(rim.begin(), rim.end(),
              [](const auto& l, const auto& r) { return l.first < r.first; });

    auto fraction = [&](Point p) { return Point(p.x / size.width, p.y / size.height); };
    _fan.clear();
    _fanIndices.clear();
    _fan.push_back(vertexAt(fraction(centre), transform, color));
    for (const auto& [angle, p] : rim)
        _fan.push_back(vertexAt(fraction(p), transform, color));
    // Triangle i joins the hub, vertex 0, to two neighbouring rim points, so four rim points give
    // three triangles. The rim has at most six points, well within 16-bit indices.
    for (size_t i = 1; i + 1 < _fan.size(); ++i) {
        _fanIndices.push_back(0);
        _fanIndices.push_back(static_cast<uint16_t>(i));
        _fanIndices.push_back(static_cast<uint16_t>(i + 1));
    }
    renderer.drawTriangles(id, _fan.data(), static_cast<int>(_fan.size()), _fanIndices.data(),
                           static_cast<int>(_fanIndices.size()), _sprite->getBlendFunc());
}

// --- ProgressFromTo ----------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createVia<ProgressFromTo>([&](ProgressFromTo* a) {
        return a->initWithDuration(duration, fromPercentage, toPercentage);
    });
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for a node of another type, which turns update() into a no-op.
    _timer = dynamic_cast<ProgressTimer*>(target);
}

void ProgressFromTo::update(float t) {
    // Linear: from 20 to 80 at t = 0.25 gives 35. A t outside 0..1 may overshoot, but
    // setPercentage() clamps the result to 0..100.
    if (_timer && _target) _timer->setPercentage(_from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return ProgressFromTo::create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return ProgressFromTo::create(_duration, _to, _from);
}

}  // namespace engine
