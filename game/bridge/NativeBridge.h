#pragma once

#include <string>

// The calls into the app's Java part (ads, rankings, review, other apps, shop alerts). Each is
// fire-and-forget: on Android it calls the static void Java method of the same name through
// JNI; on the desktop, where there is no Java VM, it reaches the desktop services instead.

namespace ToviExt {

class NativeCodeAD final {
  public:
    static void initADynamic();
    static void initAst();
    static void initBead();
    static void displayAst();
    static void displayAstForResult();
    static void nonDisplayAst();
    static void displayBead();
};

class NativeCodeShop final {
  public:
    static void showAlertLevelUpProperty1();
    static void showAlertLevelUpProperty2();
    static void showAlertLevelUpProperty3();
    static void showAlertErrorLevel();
    static void showAlertErrorCoin();
};

}  // namespace ToviExt

namespace tovibridge {

class NativeCodeLauncher final {
  public:
    static void showReviewAlert();
    static void showRidurAppsAlert();
    static void showAppNotifier();
    static void showRankings();
    static void showApps();
    static void reportScore(long long score);
    static void reportLevel(long long level);
    // Opens the game's store page (after the review prompt's "yes").
    static void showMarket();
};

}  // namespace tovibridge

namespace bridge {

// What a call would have done on Android, for platforms without a Java VM. The desktop runner
// installs one; with none installed, calls without a VM are logged at debug level and dropped.
class PlatformServices {
  public:
    virtual ~PlatformServices() = default;
    // Every facade call arrives here as (Java class simple name, method name).
    virtual void call(const char* className, const char* method) = 0;
    // The two "(J)V" reports.
    virtual void report(const char* method, long long value) = 0;
};

// Installs the services used when no Java VM is attached (not owned; null removes them).
void setPlatformServices(PlatformServices* services);
PlatformServices* platformServices();

// Looks the bridge's Java classes up once, from the library-load hook (a thread that sees the
// app's classes); calls from every thread then use them. Does nothing without a Java VM.
void lookUpJavaClasses();

// The review prompt's "yes": adds the review reward to the coin total (capped) and asks the
// Java side to open the store page. Safe to call from any thread: the coin write is locked.
void onReviewAccepted();

// Coins the review reward adds to the total (capped like every addition).
inline constexpr int REVIEW_REWARD = 1000;

}  // namespace bridge
