/*
 * Forwards the game's calls for ads, shop alerts, rankings and the store page to whichever
 * receiver is present. Each facade method passes a class record and a method name to invoke() or
 * invokeLong(), which try the Java VM first, then the installed PlatformServices, and otherwise
 * log the call and drop it. Nothing is returned to the caller. For the JNI route,
 * lookUpJavaClasses() caches the three classes ahead of the calls.
 */
#include "game/bridge/NativeBridge.h"

#include <atomic>

#include "game/app/PlayerStatus.h"
#include "game/bridge/BridgeLog.h"
#include "game/bridge/JniHelper.h"

namespace {

// Atomic because calls may come from several threads. Callers load it once into a local, so the
// null check and the call use the same pointer.
std::atomic<bridge::PlatformServices*> g_services{nullptr};

// One Java class of the bridge: its simple name, its path and the tag its log lines carry.
struct JavaClass {
    // The name goes to PlatformServices and the dropped-call log line; the path is what JNI looks
    // up.
    const char* name;
    const char* path;
    const char* tag;
};

constexpr JavaClass AD{"NativeCodeAD", "jp/tovi/android/nativecode/NativeCodeAD",
                       bridge::TAG_AD_SHOP};
constexpr JavaClass SHOP{"NativeCodeShop", "jp/tovi/android/nativecode/NativeCodeShop",
                         bridge::TAG_AD_SHOP};
constexpr JavaClass LAUNCHER{"NativeCodeLauncher", "jp/tovi/android/nativecode/NativeCodeLauncher",
                             bridge::TAG_LAUNCHER};

// The VM's presence alone picks the route: if the Java call fails, its false result is ignored and
// the services are not tried instead.
void invoke(const JavaClass& c, const char* method) {
    if (bridge::jni::hasJavaVM()) {
        bridge::jni::callStaticVoid(c.tag, c.path, method);
    } else if (bridge::PlatformServices* s = g_services.load()) {
        s->call(c.name, method);
    } else {
        bridge::logDebug(c.tag, "%s.%s dropped: no Java VM", c.name, method);
    }
}

void invokeLong(const JavaClass& c, const char* method, long long value) {
    if (bridge::jni::hasJavaVM()) {
        bridge::jni::callStaticVoidLong(c.tag, c.path, method, value);
    } else if (bridge::PlatformServices* s = g_services.load()) {
        // Only the method name is passed on, not the class, so report names must differ from one
        // another to be told apart.
        s->report(method, value);
    } else {
        bridge::logDebug(c.tag, "%s.%s(%lld) dropped: no Java VM", c.name, method, value);
    }
}

}  // namespace

namespace ToviExt {

// The string must match the Java static method's name exactly, as JNI finds it by name and
// signature; a mismatch shows only as a log line at run time.
void NativeCodeAD::initADynamic() {
    invoke(AD, "initADynamic");
}
void NativeCodeAD::initAst() {
    invoke(AD, "initAst");
}
void NativeCodeAD::initBead() {
    invoke(AD, "initBead");
}
void NativeCodeAD::displayAst() {
    invoke(AD, "displayAst");
}
void NativeCodeAD::displayAstForResult() {
    invoke(AD, "displayAstForResult");
}
void NativeCodeAD::nonDisplayAst() {
    invoke(AD, "nonDisplayAst");
}
void NativeCodeAD::displayBead() {
    invoke(AD, "displayBead");
}

void NativeCodeShop::showAlertLevelUpProperty1() {
    invoke(SHOP, "showAlertLevelUpProperty1");
}
void NativeCodeShop::showAlertLevelUpProperty2() {
    invoke(SHOP, "showAlertLevelUpProperty2");
}
void NativeCodeShop::showAlertLevelUpProperty3() {
    invoke(SHOP, "showAlertLevelUpProperty3");
}
void NativeCodeShop::showAlertErrorLevel() {
    invoke(SHOP, "showAlertErrorLevel");
}
void NativeCodeShop::showAlertErrorCoin() {
    invoke(SHOP, "showAlertErrorCoin");
}

}  // namespace ToviExt

namespace tovibridge {

void NativeCodeLauncher::showReviewAlert() {
    invoke(LAUNCHER, "showReviewAlert");
}
void NativeCodeLauncher::showRidurAppsAlert() {
    invoke(LAUNCHER, "showRidurAppsAlert");
}
void NativeCodeLauncher::showAppNotifier() {
    invoke(LAUNCHER, "showAppNotifier");
}
void NativeCodeLauncher::showRankings() {
    invoke(LAUNCHER, "showRankings");
}
void NativeCodeLauncher::showApps() {
    invoke(LAUNCHER, "showApps");
}
void NativeCodeLauncher::showMarket() {
    invoke(LAUNCHER, "showMarket");
}
// Goes through invokeLong(), so the Java method must take one long and return void.
void NativeCodeLauncher::reportScore(long long score) {
    invokeLong(LAUNCHER, "reportScore", score);
}
void NativeCodeLauncher::reportLevel(long long level) {
    invokeLong(LAUNCHER, "reportLevel", level);
}

}  // namespace tovibridge

namespace bridge {

// Only the pointer is stored: the object must outlive its use here, so install null before
// destroying it.
void setPlatformServices(PlatformServices* services) {
    g_services.store(services);
}
PlatformServices* platformServices() {
    return g_services.load();
}

void lookUpJavaClasses() {
#if SAUCER_HAS_JNI
    // Null until setJavaVM() has been called, so the load hook must hand the VM over first.
    JNIEnv* env = bridge::jni::currentEnv(TAG_LAUNCHER);
    if (!env) return;
    // The cache keeps these path pointers, not copies. They point at string literals, so they stay
    // valid after this local array is gone. Its four slots have room for the three classes.
    const char* const paths[] = {AD.path, SHOP.path, LAUNCHER.path};
    bridge::jni::lookUpClasses(env, paths, 3);
#endif
}

// The coins are added first and do not depend on the store page: they stay even if showMarket() is
// dropped. Each call adds the reward again.
void onReviewAccepted() {
    // Locked read-modify-write and flush: the Java side may call this on any thread.
    CoinTotal::add(bridge::REVIEW_REWARD);
    tovibridge::NativeCodeLauncher::showMarket();
}

}  // namespace bridge
