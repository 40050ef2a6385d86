/*
 * Runs a timed fade between two scenes and is itself a scene while it lasts. onEnter() picks up
 * the outgoing scene and schedules tick(), which adds up the elapsed time, swaps the scenes at the
 * midpoint and calls finish() at the end. visit() follows the same state: it draws the scene that
 * the swap flag selects and lays a coloured quad over it.
 */
#include "engine/core/Transition.h"

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createVia<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    // A null scene fails here, which is why the later code uses _inScene without a check.
    if (!scene || !Scene::init()) return false;
    _duration = duration;
    _inScene = scene;
    _color = color;
    return true;
}

// A duration of zero or less counts as complete, which also avoids the division; the cap absorbs
// the overshoot of the last tick.
float TransitionFade::getProgress() const {
    return _duration > 0 ? std::min(1.0f, _elapsed / _duration) : 1.0f;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    _outScene = Director::getInstance()->getOutgoingScene();
    // Nothing reacts to touches while the screens change.
    if (_outScene) _outScene->onExitTransitionDidStart();
    _started = true;
    schedule([this](float dt) { tick(dt); }, 0, "transition");
}

void TransitionFade::tick(float dt) {
    // The first tick only starts the clock, like every timer.
    if (!_started) return;
    _elapsed += dt;
    // The colour is opaque at half time, so the swap happens out of sight. The old scene exits and
    // is cleaned up before the new one enters.
    if (!_swapped && _elapsed >= _duration * 0.5f) {
        _swapped = true;
        if (_outScene) {
            _outScene->onExit();
            _outScene->cleanup();
            _outScene = nullptr;
        }
        _inScene->onEnter();
    }
    if (_elapsed >= _duration) finish();
}

void TransitionFade::finish() {
    if (_finished) return;
    _finished = true;
    unschedule("transition");
    if (!_swapped) {
        _swapped = true;
        if (_outScene) {
            _outScene->onExit();
            _outScene->cleanup();
            _outScene = nullptr;
        }
        _inScene->onEnter();
    }
    // Held in a local so that nothing after replaceScene() reads a member of this transition.
    Scene* in = _inScene.get();
    Director::getInstance()->replaceScene(in);
    in->onEnterTransitionDidFinish();
}

void TransitionFade::onExit() {
    Scene::onExit();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    _outScene = nullptr;
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    Scene* shown = _swapped ? _inScene.get() : _outScene.get();
    if (shown) shown->visit(renderer, parentTransform);
    // Opacity of the colour: rises to full at the midpoint, then falls.
    float p = getProgress();
    // Progress 0.25 and 0.75 both give 0.5, stored as 128 after rounding; progress 0.5 gives 255.
    float alpha = p < 0.5f ? p * 2 : (1 - p) * 2;
    Size win = Director::getInstance()->getWinSize();
    uint8_t a = static_cast<uint8_t>(std::max(0.0f, std::min(1.0f, alpha)) * 255 + 0.5f);
    Color4B c{_color.r, _color.g, _color.b, a};
    Vertex v[4];
    const Point corners[4] = {{0, 0}, {win.width, 0}, {0, win.height}, {win.width, win.height}};
    for (int i = 0; i < 4; ++i) {
        Point q = parentTransform.apply(corners[i]);
        v[i].x = q.x;
        v[i].y = q.y;
        v[i].color = c;
    }
    renderer.drawQuad(0, v, BlendMode::Alpha);
}

}  // namespace engine
