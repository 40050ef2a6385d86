// Natives only the host JVM test loads: they drive the bridge and report what the game saw.
#include <jni.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/storage/Settings.h"
#include "game/app/PlayerStatus.h"
#include "game/bridge/BridgeLog.h"
#include "game/bridge/JniHelper.h"
#include "game/bridge/NativeBridge.h"
#include "game/play/PlayLog.h"
#include "platform/android/AndroidApp.h"

namespace {

// Guards g_log, because a facade may log from the thread started in callFromNativeThread while the
// JVM's own thread uses the hooks.
std::mutex g_logMutex;
std::vector<std::string> g_log;
// The hooks only ever raise this count and offer no reset, so a caller that runs several checks
// has to compare it with an earlier reading.
int g_foregroundPosts = 0;
// Only the address matters: it identifies the observer to the notification center. The value is
// not used.
int g_observerTag = 0;

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_BridgeTestHooks_captureLog(JNIEnv*, jclass) {
    bridge::setLogCapture([](const char* tag, const char* message) {
        // The callback captures nothing and works on the file's globals. Both strings are copied
        // into one "tag: message" line, so neither pointer is needed after the call.
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back(std::string(tag) + ": " + message);
    });
}

JNIEXPORT jstring JNICALL Java_BridgeTestHooks_settingsPath(JNIEnv* env, jclass) {
    return env->NewStringUTF(engine::Settings::shared().path().c_str());
}

JNIEXPORT void JNICALL Java_BridgeTestHooks_setTotal(JNIEnv*, jclass, jint total) {
    // The total is stored under the settings key directly, while the matching getter reads it
    // through CoinTotal, the game's own way in. The flush follows at once so that the new value
    // does not wait for a later save.
    engine::Settings::shared().setInteger(SettingsKeys::TOTAL, total);
    engine::Settings::shared().flush();
}

JNIEXPORT jint JNICALL Java_BridgeTestHooks_total(JNIEnv*, jclass) {
    return CoinTotal::read();
}

// The facades run on the calling Java thread in this fixed order. Only the last two carry a value,
// passed as a 64-bit jlong so that numbers beyond the int range can be tried as well.
JNIEXPORT void JNICALL Java_BridgeTestHooks_callEveryFacade(JNIEnv*, jclass, jlong score,
                                                            jlong level) {
    ToviExt::NativeCodeAD::initADynamic();
    ToviExt::NativeCodeAD::initAst();
    ToviExt::NativeCodeAD::initBead();
    ToviExt::NativeCodeAD::displayAst();
    ToviExt::NativeCodeAD::displayAstForResult();
    ToviExt::NativeCodeAD::nonDisplayAst();
    ToviExt::NativeCodeAD::displayBead();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty1();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty2();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty3();
    ToviExt::NativeCodeShop::showAlertErrorLevel();
    ToviExt::NativeCodeShop::showAlertErrorCoin();
    tovibridge::NativeCodeLauncher::showReviewAlert();
    tovibridge::NativeCodeLauncher::showRidurAppsAlert();
    tovibridge::NativeCodeLauncher::showAppNotifier();
    tovibridge::NativeCodeLauncher::showRankings();
    tovibridge::NativeCodeLauncher::showApps();
    tovibridge::NativeCodeLauncher::reportScore(score);
    tovibridge::NativeCodeLauncher::reportLevel(level);
}

// One "()V" call through the helper, as the facades make it; true when it reached Java.
JNIEXPORT jboolean JNICALL Java_BridgeTestHooks_callRaw(JNIEnv* env, jclass, jstring cls,
                                                        jstring method) {
    // JNI lends these characters out until they are released, so both releases come after the call
    // that reads them.
    const char* c = env->GetStringUTFChars(cls, nullptr);
    const char* m = env->GetStringUTFChars(method, nullptr);
    bool reached = bridge::jni::callStaticVoid(bridge::TAG_LAUNCHER, c, m);
    env->ReleaseStringUTFChars(method, m);
    env->ReleaseStringUTFChars(cls, c);
    return reached ? JNI_TRUE : JNI_FALSE;
}

// A facade called from a thread the VM has never seen (it must attach, then detach).
JNIEXPORT void JNICALL Java_BridgeTestHooks_callFromNativeThread(JNIEnv*, jclass) {
    // Joining at once means that the call, and whatever it logged, is complete when the hook
    // returns. A std::thread destroyed while still joinable would also end the process.
    std::thread([] { tovibridge::NativeCodeLauncher::showApps(); }).join();
}

JNIEXPORT jobjectArray JNICALL Java_BridgeTestHooks_takeLog(JNIEnv* env, jclass) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        // The swap empties the shared log and keeps the lock short, since the Java strings are
        // built after it is released. A second call returns only lines logged after the first.
        lines.swap(g_log);
    }
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        jstring s = env->NewStringUTF(lines[i].c_str());
        env->SetObjectArrayElement(out, static_cast<jsize>(i), s);
        // Each string is a JNI local reference that would otherwise live until the hook returns.
        // Dropping it right after it is stored keeps a long log from filling the local reference
        // table.
        env->DeleteLocalRef(s);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

// Posts are counted only from this call on, so register before the event that is to be counted.
// The object sent with the event is ignored.
JNIEXPORT void JNICALL Java_BridgeTestHooks_watchForeground(JNIEnv*, jclass) {
    engine::NotificationCenter::shared().addObserver(&g_observerTag, "event_come_to_foreground",
                                                     [](engine::Ref*) { ++g_foregroundPosts; });
}

JNIEXPORT jint JNICALL Java_BridgeTestHooks_foregroundPosts(JNIEnv*, jclass) {
    return g_foregroundPosts;
}

JNIEXPORT jstring JNICALL Java_BridgeTestHooks_runningScene(JNIEnv* env, jclass) {
    // The delegate is tested first, and the short circuit means the director is not asked for at
    // all before the app has one.
    const bool running = android_app::appDelegate() != nullptr &&
                         engine::Director::getInstance()->getRunningScene() != nullptr;
    return env->NewStringUTF(running ? PlayLog::shared().scene() : "");
}

JNIEXPORT jlong JNICALL Java_BridgeTestHooks_frames(JNIEnv*, jclass) {
    // Java has no unsigned long, so the frame count is passed as a signed 64-bit value.
    return static_cast<jlong>(engine::Director::getInstance()->getTotalFrames());
}

JNIEXPORT jboolean JNICALL Java_BridgeTestHooks_directorPaused(JNIEnv*, jclass) {
    return engine::Director::getInstance()->isPaused();
}

}  // extern "C"
