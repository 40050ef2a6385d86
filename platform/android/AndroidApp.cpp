#include "platform/android/AndroidApp.h"

#include <jni.h>

#include <memory>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/nodes/Texture2D.h"

namespace android_app {

namespace {

constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";

std::unique_ptr<AppDelegate> g_app;
AppDelegate::SceneFactory g_firstScene;

}  // namespace

void setFirstSceneFactory(AppDelegate::SceneFactory factory) {
    g_firstScene = std::move(factory);
}

AppDelegate* appDelegate() {
    return g_app.get();
}

void onSurfaceReady(int width, int height) {
    if (!g_app) {
        engine::Director::getInstance()->setFrameSize(static_cast<float>(width),
                                                      static_cast<float>(height));
        if (!g_firstScene) ENGINE_LOG_ERROR("No first scene registered: the game cannot start");
        g_app = std::make_unique<AppDelegate>(g_firstScene);
        if (!g_app->applicationDidFinishLaunching()) ENGINE_LOG_ERROR("The game failed to launch");
        return;
    }
    // A new GL context: every texture was lost with the old one.
    engine::Texture2D::reloadAllTextures();
    engine::NotificationCenter::shared().postNotification(EVENT_COME_TO_FOREGROUND);
}

void onPause() {
    if (g_app) g_app->applicationDidEnterBackground();
}

void onResume() {
    if (g_app) g_app->applicationWillEnterForeground();
}

}  // namespace android_app

// The renderer's natives (jp.tovi.android.saucer.SaucerRenderer), called on the GL thread.
extern "C" {

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeInit(JNIEnv*, jclass,
                                                                             jint w, jint h) {
    android_app::onSurfaceReady(w, h);
}

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeOnPause(JNIEnv*, jclass) {
    android_app::onPause();
}

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeOnResume(JNIEnv*, jclass) {
    android_app::onResume();
}

}  // extern "C"
