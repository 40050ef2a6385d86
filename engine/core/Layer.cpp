/*
 * Connects layers to the director's touch and key dispatchers and draws plain and gradient fills.
 * The enabled flags hold what a layer wants; actual registration exists only between onEnter and
 * onExit, so the setters touch the dispatchers only while the layer runs. The colour layers reuse
 * Layer::init, then build quads in local points, which fillQuad maps through the node's transform.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

// Position means the layer's bottom-left corner, while the centre anchor still serves as the
// pivot. The size is copied from the director now, so the design size must be set beforehand.
bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Mode, priority and the swallow flag are read at this moment; later changes to the fields reach
// the dispatcher through a new registration.
void Layer::registerTouch() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (_touchMode == TouchMode::AllAtOnce) {
        d->addStandardReceiver(static_cast<TouchesReceiver*>(this), _touchPriority);
    } else {
        d->addTargetedReceiver(static_cast<TouchReceiver*>(this), _touchPriority, _swallowsTouches);
    }
}

// Removes both interfaces whatever the mode. The casts matter because the two bases are separate
// subobjects with different addresses.
void Layer::unregisterTouch() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    d->removeReceiver(static_cast<TouchesReceiver*>(this));
    d->removeReceiver(static_cast<TouchReceiver*>(this));
}

void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!_running) return;
    if (enabled)
        registerTouch();
    else
        unregisterTouch();
}

void Layer::setTouchMode(TouchMode mode) {
    if (_touchMode == mode) return;
    bool was = _touchEnabled;
    // Unregister under the old mode, then register under the new one; a layer that was off stays
    // off.
    setTouchEnabled(false);
    _touchMode = mode;
    setTouchEnabled(was);
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    bool was = _touchEnabled;
    // The dispatcher received the priority at registration, so the layer is taken out and added
    // again with the new value.
    setTouchEnabled(false);
    _touchPriority = priority;
    setTouchEnabled(was);
}

void Layer::setKeypadEnabled(bool enabled) {
    if (_keypadEnabled == enabled) return;
    _keypadEnabled = enabled;
    if (!_running) return;
    KeypadDispatcher* k = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        k->addReceiver(this);
    else
        k->removeReceiver(this);
}

bool Layer::onTouchBegan(Touch* touch) {
    (void)touch;
    // Claims no touch by default; a one-by-one layer overrides this to take one.
    return false;
}

void Layer::onEnter() {
    // Registering before Node::onEnter puts this layer ahead of its children in the key receivers'
    // order.
    if (_touchEnabled) registerTouch();
    if (_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->addReceiver(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (_touchEnabled) unregisterTouch();
    if (_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->removeReceiver(this);
    Node::onExit();
}

// --- LayerColor ----------------------------------------------------------------------------

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createVia<LayerColor>(
        [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Sets the anchor rules and a full-window size, which the requested size then replaces.
    Layer::init();
    _color = {color.r, color.g, color.b};
    _opacity = color.a;
    setContentSize({width, height});
    return true;
}

namespace {

void fillQuad(Renderer& renderer, const AffineTransform& t, Size size, const Color4B colors[4],
              BlendMode blend) {
    // Corner order is bottom-left, bottom-right, top-left, top-right; the colours array must
    // follow it.
    const Point corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Point p = t.apply(corners[i]);
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].color = colors[i];
    }
    renderer.drawQuad(0, v, blend);
}

}  // namespace

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    Color4B c{_color.r, _color.g, _color.b, _opacity};
    const Color4B colors[4] = {c, c, c, c};
    fillQuad(renderer, transform, _contentSize, colors, _blend);
}

// --- LayerGradient -------------------------------------------------------------------------

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, {0, 1});
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end,
                                     const Point& vector) {
    return createVia<LayerGradient>(
        [&](LayerGradient* l) { return l->initWithColors(start, end, vector); });
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Point& vector) {
    Size win = Director::getInstance()->getWinSize();
    initWithColor(start, win.width, win.height);
    // The colours carry their own alpha; the layer's opacity scales both.
    _opacity = 255;
    _start = start;
    _end = end;
    _vector = vector;
    return true;
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& transform) {
    // Each corner's share of the end colour, by its projection on the gradient's direction.
    Point dir = _vector.normalized();
    if (dir == Point()) dir = {0, 1};
    // lo and hi are the smallest and largest projections over the unit square, so t spans 0 to 1
    // for any direction. For dir (-1, 0), lo is -1 and hi is 0: the right edge gets t = 0 (start)
    // and the left edge t = 1 (end).
    const float lo = std::min(0.0f, dir.x) + std::min(0.0f, dir.y);
    const float hi = std::max(0.0f, dir.x) + std::max(0.0f, dir.y);
    auto colorAt = [&](float x, float y) {
        const float t = hi > lo ? (Point{x, y}.dot(dir) - lo) / (hi - lo) : 0;
        auto mix = [t](uint8_t a, uint8_t b) {
            // Adding 0.5 rounds to nearest: from 0 to 255 at t = 0.5 gives 128.
            return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * t + 0.5f);
        };
        return Color4B{mix(_start.r, _end.r), mix(_start.g, _end.g), mix(_start.b, _end.b),
                       static_cast<uint8_t>(mix(_start.a, _end.a) * (_opacity / 255.0f))};
    };
    const float height = _contentSize.height;
    const bool banded = _bandHeight > 0 && height > _bandHeight;
    const float step = banded ? _bandHeight : height;
    float y0 = 0;
    // With height 100 and bands of 40 the quads cover 0-40, 40-80 and 80-100, coloured at
    // fractions 0, 0.4, 0.8 and 1, so neighbours share their edge colours. Running the body first
    // gives an unbanded layer its single quad.
    do {
        const float y1 = std::min(height, y0 + step);
        const float f0 = height > 0 ? y0 / height : 0, f1 = height > 0 ? y1 / height : 1;
        const Color4B colors[4] = {colorAt(0, f0), colorAt(1, f0), colorAt(0, f1), colorAt(1, f1)};
        // fillQuad starts at local y = 0, so the shift to y0 is applied before the layer's own
        // transform.
        const AffineTransform band =
            y0 == 0 ? transform : AffineTransform::translation(0, y0).then(transform);
        fillQuad(renderer, band, {_contentSize.width, y1 - y0}, colors, _blend);
        y0 = y1;
    } while (banded && y0 < height);
}

}  // namespace engine
