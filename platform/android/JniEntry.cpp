// The library's JNI entry points: the load hook, the renderer's natives, and the calls the
// Java side makes into the game (its data folder, the review's "yes").
#include <jni.h>

#include <string>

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

// The app's private folder for saved progress (jp.tovi.android.nativecode.NativeCalls.install).
// JNI's own UTF-8 differs from UTF-8 only past U+FFFF and at U+0000, which an app's files path
// never holds.
JNIEXPORT void JNICALL Java_jp_tovi_android_nativecode_NativeCalls_nativeSetDataDirectory(
    JNIEnv* env, jclass, jstring path) {
    if (!path) return;
    const char* utf = env->GetStringUTFChars(path, nullptr);
    if (!utf) return;  // out of memory: the Java side gets the exception
    const std::string dir(utf);
    env->ReleaseStringUTFChars(path, utf);
    android_app::setDataDirectory(dir);
}

// The review prompt's "yes" (any thread; its arguments carry nothing the game needs).
JNIEXPORT void JNICALL Java_jp_tovi_android_nativecode_NativeCodeLauncher_nativeReviewYes(JNIEnv*,
                                                                                          jclass) {
    bridge::onReviewAccepted();
}

}  // extern "C"
