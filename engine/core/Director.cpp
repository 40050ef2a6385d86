/*
 * Drives the frame loop and ties together the running scene, the scheduler, the action manager,
 * input and the render device. Each mainLoop() steps the scheduler, swaps in a pending scene,
 * draws, then drains the autorelease pool. replaceScene() just records the scene and holds input;
 * the swap waits until the update has returned, so a callback does not have its scene torn down
 * under it. Without a device the loop still updates but draws nothing.
 */
#include "engine/core/Director.h"

#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Keypad.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transition.h"
#include "engine/nodes/Texture2D.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

Director* g_director = nullptr;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The shared action manager runs after every other per-frame update.
constexpr int ACTION_MANAGER_PRIORITY = 1 << 30;
// Vertical field of view of the perspective camera (degrees).
constexpr float FIELD_OF_VIEW = 60.0f;

}  // namespace

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() {
    return g_director;
}

void Director::purge() {
    Director* d = g_director;
    if (!d) return;
    if (d->_runningScene) {
        d->_runningScene->onExit();
        d->_runningScene->cleanup();
    }
    // Scenes and pooled objects are let go while g_director is still set, so teardown code that
    // calls getInstance() here gets this director, not a new one.
    d->_runningScene = nullptr;
    d->_nextScene = nullptr;
    AutoreleasePool::shared().drain();
    g_director = nullptr;
    delete d;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _keypad = std::make_unique<KeypadDispatcher>();
    ActionManager* manager = _actionManager;
    _scheduler->scheduleUpdate(manager, ACTION_MANAGER_PRIORITY, false,
                               [manager](float dt) { manager->update(dt); });
}

Director::~Director() {
    _overlay = nullptr;
    _runningScene = nullptr;
    _nextScene = nullptr;
    _actionManager->release();
    _scheduler->release();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    _nextScene = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // A second call before the swap overwrites the first: the last scene asked for wins.
    _nextScene = scene;
    holdInput(true);
}

void Director::holdInput(bool held) {
    _touchDispatcher.setEnabled(!held);
    _keypad->setEnabled(!held);
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(_runningScene.get()) != nullptr;
}

// A fade from A to B takes two calls. The first enters the fade without exiting A; the second
// exits the fade, and B, already running, gets no second onEnter().
void Director::setNextScene() {
    RefPtr<Scene> next = _nextScene;
    // Cleared before the callbacks below, so a replaceScene() made inside one stays pending for
    // the next frame.
    _nextScene = nullptr;
    bool enteringTransition = dynamic_cast<TransitionFade*>(next.get()) != nullptr;
    bool leavingTransition = dynamic_cast<TransitionFade*>(_runningScene.get()) != nullptr;
    // Touches in flight belong to the old scene.
    _touchDispatcher.cancelAll();
    // A transition keeps the old scene on screen while it runs: it calls the exits itself.
    if (_runningScene && !enteringTransition) {
        if (!leavingTransition) _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    // Keeps the old scene reachable while the new one's onEnter() runs, as _runningScene has
    // already moved on.
    _outgoingScene = _runningScene;
    _runningScene = next;
    if (_runningScene && !leavingTransition) {
        // Leaving a transition: its in-scene is already running.
        _runningScene->onEnter();
        if (!enteringTransition) _runningScene->onEnterTransitionDidFinish();
    }
    _outgoingScene = nullptr;
    holdInput(_nextScene || isInTransition());
}

void Director::pause() {
    if (_paused) return;
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    _paused = false;
    // Stays zero until the next mainLoop(), even when pause and resume fall within one frame.
    _deltaTime = 0;
}

void Director::setDesignResolutionSize(float width, float height) {
    _designSize = {width, height};
}

void Director::setFrameSize(float width, float height) {
    _frameSize = {width, height};
}

Rect Director::getViewportInFrame() const {
    // The smaller ratio fits the whole design, with bars on the other axis: 800x400 in a 1600x1200
    // frame scales by min(2, 3) = 2, giving 1600x800 at y 200.
    float scale =
        std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    float w = _designSize.width * scale, h = _designSize.height * scale;
    return {(_frameSize.width - w) * 0.5f, (_frameSize.height - h) * 0.5f, w, h};
}

Point Director::convertFrameToDesign(Point framePixel) const {
    Rect vp = getViewportInFrame();
    // An empty viewport would divide by zero below.
    if (vp.size.width <= 0 || vp.size.height <= 0) return {};
    float x = (framePixel.x - vp.origin.x) * _designSize.width / vp.size.width;
    float yDown = (framePixel.y - vp.origin.y) * _designSize.height / vp.size.height;
    // Frame pixels count down and design points up: in that example pixel (800, 200) gives (400,
    // 400), the top edge. Pixels in the bars land outside the design size.
    return {x, _designSize.height - yDown};
}

// The eye distance at which the design height exactly fills the field of view: a height of 640
// gives 320 / tan(30°), about 554.
float Director::getZEye() const {
    return _designSize.height * 0.5f /
           std::tan(FIELD_OF_VIEW * 0.5f * std::numbers::pi_v<float> / 180.0f);
}

void Director::setRenderDevice(RenderDevice* device) {
    _device = device;
    _renderer = device ? std::make_unique<Renderer>(device) : nullptr;
    // Textures are made on the device the frames are drawn on.
    if (device) Texture2D::setDevice(device);
}

void Director::mainLoop(float dt) {
    const auto start = std::chrono::steady_clock::now();
    _deltaTime = _paused ? 0 : dt;
    // A pause stops updates alone; scene swaps and drawing go on.
    if (!_paused) _scheduler->update(dt);
    if (_nextScene) setNextScene();
    _frameTimes.step = secondsSince(start);
    drawScene();
    ++_totalFrames;
    AutoreleasePool::shared().drain();
}

bool Director::isStill() const {
    if (_nextScene) return false;
    if (_paused) return true;
    // The constructor schedules the action manager for good, so its entry says nothing about
    // motion; its unpaused actions are asked about instead.
    return !_scheduler->hasRunningEntries(_actionManager) && !_actionManager->hasUnpausedActions();
}

void Director::setOverlay(Node* node) {
    _overlay = node;
}

void Director::drawScene() {
    // Reset before the early return, so a frame without a device does not report the last one's
    // times.
    _frameTimes.draw = _frameTimes.present = 0;
    if (!_device || !_renderer) return;
    auto start = std::chrono::steady_clock::now();
    _device->setRasterizing(_rasterize);
    _renderer->setScreenSize(_designSize);
    _device->beginFrame();
    _device->clear({0, 0, 0, 255});
    if (_runningScene) _runningScene->visit(*_renderer, AffineTransform::identity());
    if (_overlay) _overlay->visit(*_renderer, AffineTransform::identity());
    _renderer->flush();
    _frameTimes.draw = secondsSince(start);
    // Runs between flush and present, and its time counts in neither figure.
    if (_afterDraw) _afterDraw();
    start = std::chrono::steady_clock::now();
    _device->present();
    _frameTimes.present = secondsSince(start);
}

}  // namespace engine
