// The library's JNI entry points: the load hook, the renderer's natives and the one call the
// Java side makes into the game.
#include <jni.h>

#include "game/app/AppInfo.h"
#include "game/app/Screens.h"
#include "game/bridge/JniHelper.h"
#include "game/bridge/NativeBridge.h"
#include "platform/android/AndroidApp.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::setAppName(AppInfo::engineNames());
    bridge::jni::setJavaVM(vm);
    bridge::lookUpJavaClasses();
    android_app::setFirstSceneFactory(
        [] { return Screens::make(Screens::first(), Screens::Start{}); });
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    android_app::shutDown();
}

// The renderer's natives (jp.tovi.android.saucer.SaucerRenderer), called on the GL thread.
JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeInit(JNIEnv*, jclass,
                                                                             jint w, jint h) {
    android_app::onSurfaceReady(w, h);
}

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeRender(JNIEnv*, jclass) {
    android_app::onDrawFrame();
}

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeOnPause(JNIEnv*, jclass) {
    android_app::onPause();
}

JNIEXPORT void JNICALL Java_jp_tovi_android_saucer_SaucerRenderer_nativeOnResume(JNIEnv*, jclass) {
    android_app::onResume();
}

// The review prompt's "yes" (any thread; its arguments carry nothing the game needs).
JNIEXPORT void JNICALL Java_jp_tovi_android_nativecode_NativeCodeLauncher_nativeReviewYes(JNIEnv*,
                                                                                          jclass) {
    bridge::onReviewAccepted();
}

}  // extern "C"
