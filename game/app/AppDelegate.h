#pragma once

#include <functional>

#include "engine/core/Application.h"

namespace engine {
class Scene;
}

// Starts the game inside the engine: fixes the design space and the scaling helper, asks the
// Java part to prepare its ads and runs the first scene; pauses and resumes with the app.
class AppDelegate final : public engine::ApplicationDelegate {
  public:
    // Makes the first scene (the splash screen in the shipped game).
    using SceneFactory = std::function<engine::Scene*()>;
    // How the design space follows the window: a phone's frame has the orientation the app
    // runs in; a desktop window may be any shape, and the portrait game is letterboxed in it.
    enum class Orientation { FOLLOW_FRAME, PORTRAIT };
    explicit AppDelegate(SceneFactory firstScene,
                         Orientation orientation = Orientation::FOLLOW_FRAME);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design size for a window frame: landscape frames get 1024 x 640, others 640 x 1024.
    static void designSizeForFrame(float frameWidth, float frameHeight, float& designWidth,
                                   float& designHeight);

  private:
    SceneFactory _firstScene;
    Orientation _orientation;
};
