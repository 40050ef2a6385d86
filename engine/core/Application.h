#pragma once

namespace engine {

// What the platform calls at launch and when the app goes to the background or comes back.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    // The director and its device are ready: set up and run the first scene. False aborts.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app lost focus or was minimised (pause the game and its sound).
    virtual void applicationDidEnterBackground() = 0;
    // The app is back in front.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
