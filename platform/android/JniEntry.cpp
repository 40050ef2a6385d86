// The library's JNI entry points: the load hook and the one call the Java side makes.
#include <jni.h>

#include "game/app/AppInfo.h"
#include "game/bridge/JniHelper.h"
#include "game/bridge/NativeBridge.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::setAppName(AppInfo::engineNames());
    bridge::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// The review prompt's "yes" (any thread; its arguments carry nothing the game needs).
JNIEXPORT void JNICALL Java_jp_tovi_android_nativecode_NativeCodeLauncher_nativeReviewYes(JNIEnv*,
                                                                                          jclass) {
    bridge::onReviewAccepted();
}

}  // extern "C"
