#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Touch.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Node;
class NotificationCenter;
class RenderDevice;
class Renderer;
class Scene;
class Scheduler;

// Camera the director projects with; the ripple grid uses the perspective camera's eye.
enum class Projection { TwoD, ThreeD };

// Runs the scenes: one running scene, replaced (optionally through a transition); drives the
// scheduler and the shared action manager each frame; draws; drains the autorelease pool.
class Director final {
  public:
    // The process-wide director (made on first use).
    static Director* getInstance();
    // The director if it exists, else null (for destructors at process exit).
    static Director* peekInstance();
    // Destroys the director and everything it runs.
    static void purge();

    // --- scenes ---------------------------------------------------------------------------
    // Starts the first scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the end of this frame (a transition is itself a scene).
    // From the request until the new scene has fully come in, touches and keys reach nobody:
    // the old scene has asked to go, and a change asked for mid-transition would cut it short.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    // The scene that replaces the running one at the end of this frame, or null.
    Scene* getNextScene() const { return _nextScene.get(); }
    // A node drawn over every scene, after it (a corner mark that outlives scene changes);
    // retained; null removes it. It is only drawn: nothing schedules or runs on it.
    void setOverlay(Node* node);
    Node* getOverlay() const { return _overlay.get(); }
    // While a scene is being entered: the scene it replaces (transitions keep showing it).
    Scene* getOutgoingScene() const { return _outgoingScene.get(); }
    // Whether a transition scene is running.
    bool isInTransition() const;

    // --- time -------------------------------------------------------------------------------
    // One frame: dt seconds since the last (the platform calls this once a frame).
    void mainLoop(float dt);
    // The last frame's dt (s); 0 while paused.
    float getDeltaTime() const { return _deltaTime; }
    // Stops updates and actions (drawing goes on).
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Whether the next frame would change nothing without input: no scene on its way and no
    // callback or action that is not paused (a game frozen behind its pause dialog).
    bool isStill() const;
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }
    // Frames run so far.
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Where the last mainLoop() spent its time (s): the scheduler's step with any scene change,
    // the scene's visit and submission to the device, and the device's present (the after-draw
    // hook is in none of them).
    struct FrameTimes {
        double step = 0, draw = 0, present = 0;
    };
    const FrameTimes& getLastFrameTimes() const { return _frameTimes; }

    // --- space ------------------------------------------------------------------------------
    // The design size (show-all: the window is letterboxed, never stretched).
    void setDesignResolutionSize(float width, float height);
    // The window's real size in pixels (for letterboxing and pointer mapping).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frameSize; }
    // The design size in points.
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Point getVisibleOrigin() const { return {}; }
    // The letterboxed viewport in window pixels (x, y from the top-left).
    Rect getViewportInFrame() const;
    // A window pixel (top-left origin) to design points (bottom-left origin).
    Point convertFrameToDesign(Point framePixel) const;
    void setProjection(Projection projection) { _projection = projection; }
    Projection getProjection() const { return _projection; }
    // Distance of the perspective camera's eye from the design plane (points).
    float getZEye() const;
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }

    // --- drawing -------------------------------------------------------------------------
    // The device frames are drawn on (not owned); null: frames run without drawing.
    void setRenderDevice(RenderDevice* device);
    RenderDevice* getRenderDevice() const { return _device; }
    Renderer* getRenderer() const { return _renderer.get(); }
    // Whether this frame's pixels are produced (headless runs skip frames nobody looks at).
    void setRasterizeNextFrame(bool on) { _rasterize = on; }
    // Draws the running scene again without stepping anything (a window uncovered while idle).
    void redraw() { drawScene(); }
    // Called after the scene is drawn and before the frame is shown (screenshots).
    void setAfterDrawHook(std::function<void()> hook) { _afterDraw = std::move(hook); }

    // --- services ---------------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    TouchDispatcher* getTouchDispatcher() { return &_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return _keypad.get(); }

    ~Director();

  private:
    Director();
    void setNextScene();
    void drawScene();
    void holdInput(bool held);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    TouchDispatcher _touchDispatcher;
    std::unique_ptr<KeypadDispatcher> _keypad;
    RenderDevice* _device = nullptr;
    std::unique_ptr<Renderer> _renderer;
    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    RefPtr<Node> _overlay;
    RefPtr<Scene> _outgoingScene;
    Size _designSize;  // none until the platform sets it
    Size _frameSize;
    Projection _projection = Projection::ThreeD;
    double _animationInterval = 1.0 / 60;
    float _deltaTime = 0;
    uint64_t _totalFrames = 0;
    FrameTimes _frameTimes;
    bool _paused = false;
    bool _displayStats = false;
    bool _rasterize = true;
    std::function<void()> _afterDraw;
};

}  // namespace engine
