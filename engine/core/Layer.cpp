#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerTouch() {
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    if (_touchMode == TouchMode::AllAtOnce) {
        d->addStandardReceiver(static_cast<TouchesReceiver*>(this), _touchPriority);
    } else {
        d->addTargetedReceiver(static_cast<TouchReceiver*>(this), _touchPriority, _swallowsTouches);
    }
}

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
    setTouchEnabled(false);
    _touchMode = mode;
    setTouchEnabled(was);
}

void Layer::setTouchPriority(int priority) {
    if (_touchPriority == priority) return;
    bool was = _touchEnabled;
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
    return false;
}

void Layer::onEnter() {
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
    Layer::init();
    _color = {color.r, color.g, color.b};
    _opacity = color.a;
    setContentSize({width, height});
    return true;
}

namespace {

void fillQuad(Renderer& renderer, const AffineTransform& t, Size size, const Color4B colors[4],
              BlendMode blend) {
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
    const Point corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float lo = 1e9f, hi = -1e9f, proj[4];
    for (int i = 0; i < 4; ++i) {
        proj[i] = corners[i].dot(dir);
        lo = std::min(lo, proj[i]);
        hi = std::max(hi, proj[i]);
    }
    Color4B colors[4];
    for (int i = 0; i < 4; ++i) {
        float t = hi > lo ? (proj[i] - lo) / (hi - lo) : 0;
        auto mix = [t](uint8_t a, uint8_t b) {
            return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * t + 0.5f);
        };
        colors[i] = {mix(_start.r, _end.r), mix(_start.g, _end.g), mix(_start.b, _end.b),
                     static_cast<uint8_t>(mix(_start.a, _end.a) * (_opacity / 255.0f))};
    }
    fillQuad(renderer, transform, _contentSize, colors, _blend);
}

}  // namespace engine
