/*
 * Turns the Android renderer's and activity's callbacks into calls on the game. A surface launches
 * the application when there is none and otherwise restores its textures, and each drawn frame
 * passes the measured time to the director's main loop. The delegate pointer marks a successful
 * launch: until it is set, drawing, pausing and resuming do nothing. The scene factory has to be
 * registered before the first surface, and the data folder named before it if progress is to be
 * kept.
 */
#include "platform/android/AndroidApp.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Texture2D.h"
#include "engine/storage/Settings.h"

namespace android_app {

namespace {

constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";
// A frame longer than this (the app was stopped, a debugger) counts as this much play time.
constexpr double MAX_FRAME = 0.25;  // s

std::unique_ptr<AppDelegate> g_app;  // set once the launch has succeeded
AppDelegate::SceneFactory g_firstScene;
std::chrono::steady_clock::time_point g_lastFrame;
bool g_hadFrame = false;

bool launch(int width, int height) {
    // A missing data folder is only logged and the launch goes on, while a missing scene factory
    // stops it.
    if (engine::Settings::shared().path().empty())
        ENGINE_LOG_ERROR(
            "No data folder was given before the game started (NativeCalls.install): "
            "this game's progress is not saved");
    engine::Director::getInstance()->setFrameSize(static_cast<float>(width),
                                                  static_cast<float>(height));
    if (!g_firstScene) {
        ENGINE_LOG_ERROR("No first scene registered: the game cannot start");
        return false;
    }
    // Kept in a local until the launch succeeds. On failure it is destroyed here and g_app stays
    // null, which is what makes the next surface try again.
    auto app = std::make_unique<AppDelegate>(g_firstScene);
    if (!app->applicationDidFinishLaunching()) {
        ENGINE_LOG_ERROR("The game failed to launch; the next surface tries again");
        return false;
    }
    g_app = std::move(app);
    // After a shutDown() the old frame time is stale, so the first step must not be measured from
    // it.
    g_hadFrame = false;
    return true;
}

}  // namespace

bool setDataDirectory(const std::string& dir) {
    if (dir.empty() || dir.front() != '/') {
        ENGINE_LOG_ERROR("Data folder \"%s\" is not an absolute path: progress is not saved",
                         dir.c_str());
        return false;
    }
    std::string path = dir;
    // Spellings of one folder must compare equal below: "/data/x" and "/data/x//" both end as
    // "/data/x/" plus the file name. A lone "/" is left as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.back() != '/') path += '/';
    path += engine::Settings::FILE_NAME;
    engine::Settings& settings = engine::Settings::shared();
    if (settings.path() == path) return true;  // the activity made again, same folder
    if (!settings.path().empty()) {
        // What the game has read and cached came from the open file: keep to it.
        ENGINE_LOG_ERROR("Data folder \"%s\" refused: progress is already kept in %s", dir.c_str(),
                         settings.path().c_str());
        return false;
    }
    settings.open(path);
    return true;
}

void setFirstSceneFactory(AppDelegate::SceneFactory factory) {
    g_firstScene = std::move(factory);
}

AppDelegate* appDelegate() {
    return g_app.get();
}

void onSurfaceReady(int width, int height) {
    if (!g_app) {
        launch(width, height);
        return;
    }
    // A new GL context: every texture was lost with the old one.
    engine::Texture2D::reloadAllTextures();
    engine::NotificationCenter::shared().postNotification(EVENT_COME_TO_FOREGROUND);
}

void onDrawFrame() {
    if (!g_app) return;
    const auto now = std::chrono::steady_clock::now();
    // The first frame has no earlier one to measure from and takes the nominal interval. After
    // that a 20 ms gap gives 0.02, and a 3 s gap is cut to 0.25.
    double dt = engine::Director::getInstance()->getAnimationInterval();
    if (g_hadFrame)
        dt = std::min(MAX_FRAME, std::chrono::duration<double>(now - g_lastFrame).count());
    g_lastFrame = now;
    g_hadFrame = true;
    engine::Director::getInstance()->mainLoop(static_cast<float>(dt));
}

void shutDown() {
    g_app.reset();
}

void onPause() {
    if (g_app) g_app->applicationDidEnterBackground();
}

void onResume() {
    if (g_app) g_app->applicationWillEnterForeground();
}

}  // namespace android_app
