// The bridge without a Java VM: where each facade call goes, the review reward (also from a
// second thread while the game writes the same store).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "game/app/PlayerStatus.h"
#include "game/bridge/BridgeLog.h"
#include "game/bridge/NativeBridge.h"

namespace {

namespace fs = std::filesystem;

// Remembers every call, from any thread.
class RecordingServices final : public bridge::PlatformServices {
  public:
    // The entry is built as a new string under the lock, so it stays valid whatever becomes of the
    // caller's two pointers.
    void call(const char* className, const char* method) override {
        std::lock_guard<std::mutex> lock(_mutex);
        calls.push_back(std::string(className) + "." + method);
    }
    // A report keeps only the method and the value, with no class in front, as in "reportLevel
    // -3".
    void report(const char* method, long long value) override {
        std::lock_guard<std::mutex> lock(_mutex);
        calls.push_back(std::string(method) + " " + std::to_string(value));
    }
    // Hands out a copy made under the lock, so a test can compare the list without holding the
    // mutex itself.
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> lock(_mutex);
        return calls;
    }

  private:
    std::mutex _mutex;
    std::vector<std::string> calls;
};

// A settings file of its own, no services installed, the bridge's log captured.
class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's files.
        _dir = fs::temp_directory_path() /
               ("saucer-bridge-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same process id may have left its directory here; a stale
        // settings file would change the starting values.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // The settings store is shared by the whole process, so the values of the previous test
        // must go before this test's file is opened.
        engine::Settings::shared().clear();
        engine::Settings::shared().open((_dir / "settings.txt").string());
        bridge::setPlatformServices(nullptr);
        // The capture holds this, so it may not outlive the fixture. It takes the lock because
        // bridge calls can come from a second thread.
        bridge::setLogCapture([this](const char* tag, const char* message) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _log.push_back(std::string(tag) + ": " + message);
        });
    }
    void TearDown() override {
        // Removed first, since the callback points into the fixture that is about to be destroyed.
        bridge::setLogCapture({});
        bridge::setPlatformServices(nullptr);
        engine::Settings::shared().clear();
        fs::remove_all(_dir);
    }
    std::string readFile(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path _dir;
    std::mutex _logMutex;
    std::vector<std::string> _log;
};

TEST_F(BridgeTest, EveryFacadeReachesTheServicesWithItsClassAndValue) {
    RecordingServices services;
    bridge::setPlatformServices(&services);
    ToviExt::NativeCodeAD::initADynamic();
    ToviExt::NativeCodeAD::displayBead();
    ToviExt::NativeCodeShop::showAlertErrorCoin();
    tovibridge::NativeCodeLauncher::showRidurAppsAlert();
    // The value does not fit in 32 bits, so any narrowing on the way to the services would show up
    // in the recorded text.
    tovibridge::NativeCodeLauncher::reportScore(5000000000LL);
    tovibridge::NativeCodeLauncher::reportLevel(-3);
    std::vector<std::string> expected = {"NativeCodeAD.initADynamic",
                                         "NativeCodeAD.displayBead",
                                         "NativeCodeShop.showAlertErrorCoin",
                                         "NativeCodeLauncher.showRidurAppsAlert",
                                         "reportScore 5000000000",
                                         "reportLevel -3"};
    EXPECT_EQ(services.taken(), expected);
    // With services installed no call is dropped, and so the bridge has nothing to log.
    EXPECT_TRUE(_log.empty());
}

TEST_F(BridgeTest, WithoutVmOrServicesCallsAreLoggedUnderTheirTagAndDropped) {
    ToviExt::NativeCodeShop::showAlertLevelUpProperty2();
    tovibridge::NativeCodeLauncher::reportLevel(7);
    // The tag is the namespace of the facade. A report also carries its value in brackets, while a
    // plain call has only class and method.
    std::vector<std::string> expected = {
        "ToviExt: NativeCodeShop.showAlertLevelUpProperty2 dropped: no Java VM",
        "tovibridge: NativeCodeLauncher.reportLevel(7) dropped: no Java VM"};
    EXPECT_EQ(_log, expected);
}

TEST_F(BridgeTest, ReviewRewardAddsThousandCappedAndOpensTheStore) {
    RecordingServices services;
    bridge::setPlatformServices(&services);
    // 98999 + 1000 lands exactly on the cap of 99999, and 99500 + 1000 = 100500 is cut back to it.
    // A total already above the cap, 150000, is brought down to 99999 as well.
    const std::pair<int, int> cases[] = {
        {0, 1000}, {98999, 99999}, {99500, 99999}, {99999, 99999}, {150000, 99999}};
    for (auto [before, after] : cases) {
        engine::Settings::shared().setInteger(SettingsKeys::TOTAL, before);
        bridge::onReviewAccepted();
        EXPECT_EQ(CoinTotal::read(), after) << "from " << before;
        // Written through to the file, not just in memory.
        engine::Settings reread;
        // A second Settings object has none of the shared one's memory, so what it returns can
        // only come from the file.
        reread.open(engine::Settings::shared().path());
        EXPECT_EQ(reread.getInteger(SettingsKeys::TOTAL), after) << "from " << before;
    }
    // The store opens once for each of the five acceptances, also for those where the cap left no
    // room for a reward.
    EXPECT_EQ(services.taken(),
              std::vector<std::string>(std::size(cases), "NativeCodeLauncher.showMarket"));
}

// The Java side may answer the review prompt on its own thread while the game adds and spends
// coins on the main thread: no update may be lost and the file must stay whole.
TEST_F(BridgeTest, ReviewFromAnotherThreadLosesNoConcurrentCoinWrite) {
    // The numbers fit together: 500 + 99 * 1000 + 400 = 99900, just under the cap of 99999.
    // Raising one of them by much would let the cap hide a lost update.
    constexpr int START = 500;
    constexpr int REVIEWS = 99;  // stays under the cap, so every reward must show in the sum
    constexpr int ROUNDS = 400;
    RecordingServices services;
    bridge::setPlatformServices(&services);
    engine::Settings::shared().setInteger(SettingsKeys::TOTAL, START);
    std::thread java([] {
        for (int i = 0; i < REVIEWS; ++i)
            bridge::onReviewAccepted();
    });
    int failedSpends = 0;
    for (int i = 0; i < ROUNDS; ++i) {
        // Each round adds 2 and spends 1, a net gain of 1. The total starts at 500 and never drops
        // below it, so a spend has no reason to fail.
        CoinTotal::add(2);
        if (!CoinTotal::spend(1)) ++failedSpends;
    }
    // The thread must have finished before the total is read, and before the local services object
    // it reports to goes away.
    java.join();
    const int expected = START + REVIEWS * bridge::REVIEW_REWARD + ROUNDS;
    EXPECT_EQ(failedSpends, 0);
    EXPECT_EQ(CoinTotal::read(), expected);
    engine::Settings reread;
    ASSERT_TRUE(reread.open(engine::Settings::shared().path()));
    // The file has to agree with memory: the last write to reach the disk must hold the sum of
    // both threads.
    EXPECT_EQ(reread.getInteger(SettingsKeys::TOTAL), expected);
    EXPECT_FALSE(fs::exists(engine::Settings::shared().path() + ".corrupt"));
    EXPECT_EQ(services.taken().size(), static_cast<size_t>(REVIEWS));
}

}  // namespace
