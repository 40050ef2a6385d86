// The desktop's stand-in for the app's Java part: the shop's alerts as in-game messages and
// the local leaderboard file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "game/bridge/NativeBridge.h"
#include "platform/shared/DesktopServices.h"

namespace {

namespace fs = std::filesystem;

// A settings file in a folder of its own (the leaderboard goes beside it), no services.
class DesktopServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name together make the folder unique, so tests running
        // side by side do not share a leaderboard.
        _dir = fs::temp_directory_path() /
               ("saucer-desktop-services-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // The old values are cleared before the new file is opened. The path set here also decides
        // where installBesideSettings puts the leaderboard.
        engine::Settings::shared().clear();
        engine::Settings::shared().open((_dir / "settings.txt").string());
        bridge::setPlatformServices(nullptr);
    }
    // The bridge lets go of the services before they are uninstalled, so it does not keep pointing
    // at them. The folder goes last, once the settings have been cleared.
    void TearDown() override {
        bridge::setPlatformServices(nullptr);
        platform::DesktopServices::uninstall();
        engine::Settings::shared().clear();
        fs::remove_all(_dir);
    }
    fs::path _dir;
};

TEST_F(DesktopServicesTest, ShopAlertsQueueAsPlainMessages) {
    platform::DesktopServices* desktop = platform::DesktopServices::install(_dir.string());
    // Installing must also register the object with the bridge, because the facade calls below
    // reach it only that way.
    ASSERT_EQ(bridge::platformServices(), desktop);
    ToviExt::NativeCodeShop::showAlertLevelUpProperty1();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty2();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty3();
    ToviExt::NativeCodeShop::showAlertErrorLevel();
    ToviExt::NativeCodeShop::showAlertErrorCoin();
    ToviExt::NativeCodeAD::displayAst();  // not a message
    // Messages come out oldest first, one per call, until popMessage returns false. The displayAst
    // call must leave no entry among them.
    std::vector<std::string> got;
    std::string message;
    while (desktop->popMessage(message))
        got.push_back(message);
    std::vector<std::string> expected = {"Life upgraded!", "Speed upgraded!", "Beam upgraded!",
                                         "Already at the maximum level", "Not enough coins"};
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(desktop->popMessage(message));

    // Nobody showing them: the queue keeps only the newest.
    for (size_t i = 0; i < platform::DesktopServices::MAX_PENDING_MESSAGES + 5; ++i)
        ToviExt::NativeCodeShop::showAlertErrorCoin();
    ToviExt::NativeCodeShop::showAlertLevelUpProperty1();
    // The loop queued five messages more than fit and the upgrade adds a sixth, so the six oldest
    // must have been dropped.
    EXPECT_EQ(desktop->pendingMessages(), platform::DesktopServices::MAX_PENDING_MESSAGES);
    std::string last;
    while (desktop->popMessage(message))
        last = message;
    // The newest message comes out last, which shows that the queue drops from its old end and not
    // the one just added.
    EXPECT_EQ(last, "Life upgraded!");

    platform::DesktopServices::uninstall();
    EXPECT_EQ(bridge::platformServices(), nullptr);
}

TEST_F(DesktopServicesTest, LeaderboardKeepsTheBestWithItsDayAndSurvivesARestart) {
    platform::DesktopServices* desktop = platform::DesktopServices::installBesideSettings();
    EXPECT_EQ(desktop->leaderboardPath(), (_dir / "leaderboard.txt").string());
    // Replaces the clock with a fixed day, so the test can tell which report set a record.
    desktop->setToday([] { return std::string("2024-03-01"); });
    tovibridge::NativeCodeLauncher::reportScore(120);
    tovibridge::NativeCodeLauncher::reportLevel(4);
    desktop->setToday([] { return std::string("2024-03-02"); });
    tovibridge::NativeCodeLauncher::reportScore(90);   // lower: the old day stays
    tovibridge::NativeCodeLauncher::reportScore(120);  // equal: not a new record
    // Larger than a 32-bit integer can hold, so a narrower type anywhere between the facade and
    // the file would change the value.
    tovibridge::NativeCodeLauncher::reportLevel(5000000000LL);
    auto board = desktop->leaderboard();
    EXPECT_EQ(board.bestScore, 120);
    EXPECT_EQ(board.bestScoreDate, "2024-03-01");
    EXPECT_EQ(board.bestLevel, 5000000000LL);
    EXPECT_EQ(board.bestLevelDate, "2024-03-02");
    // The temporary file carries the process id in its name and must be gone once the board is
    // written.
    EXPECT_FALSE(fs::exists(_dir / ("leaderboard.txt.tmp." + std::to_string(::getpid()))));

    std::vector<std::string> info;
    // The level is remembered and lowered to Info so that the rankings reach the sink, then
    // restored so that other tests log as before.
    engine::LogLevel oldLevel = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Info);
    engine::setLogSink([&](engine::LogLevel level, const char* m) {
        if (level == engine::LogLevel::Info) info.emplace_back(m);
    });
    tovibridge::NativeCodeLauncher::showRankings();
    // The sink refers to the local `info` list, so it has to be removed before that list goes out
    // of scope.
    engine::setLogSink({});
    engine::setLogLevel(oldLevel);
    // The whole board has to arrive as one log message, which is why both lines are looked for in
    // the same entry.
    ASSERT_EQ(info.size(), 1u);
    EXPECT_NE(info[0].find("Best score: 120  (2024-03-01)"), std::string::npos) << info[0];
    EXPECT_NE(info[0].find("Best level: 5000000000  (2024-03-02)"), std::string::npos) << info[0];

    // A second object on the same file stands in for a restart: it shares no memory with the
    // first, so its values can only come from disk.
    platform::DesktopServices restarted((_dir / "leaderboard.txt").string());
    auto again = restarted.leaderboard();
    EXPECT_EQ(again.bestScore, 120);
    EXPECT_EQ(again.bestScoreDate, "2024-03-01");
    EXPECT_EQ(again.bestLevel, 5000000000LL);
    EXPECT_EQ(again.bestLevelDate, "2024-03-02");
}

// The browser keeps a copy of the file's text: it gets every write, and a copy that could not
// be kept is an error line like a failed write.
TEST_F(DesktopServicesTest, LeaderboardMirrorGetsEveryWriteAndCanFailIt) {
    const fs::path file = _dir / "leaderboard.txt";
    // Built directly and not installed, so the reports below go to the object itself and not
    // through the bridge.
    platform::DesktopServices desktop(file.string());
    desktop.setToday([] { return std::string("2024-03-01"); });
    std::vector<std::string> kept;
    bool keep = true;
    // `keep` is captured by reference, so changing it later makes the same mirror start refusing
    // the text.
    desktop.setMirror([&](const std::string& text) {
        kept.push_back(text);
        return keep;
    });
    desktop.report("reportScore", 120);
    desktop.report("reportScore", 90);  // not a record: nothing written
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(file);
    // The mirror must get exactly the text that is in the file, byte for byte, and not just the
    // changed line.
    EXPECT_EQ(kept[0], std::string(std::istreambuf_iterator<char>(in), {}));

    keep = false;
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel level, const char* m) {
        if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    desktop.report("reportLevel", 3);
    engine::setLogSink({});
    // The mirror was still offered the new text, and its refusal produces a single error line that
    // names the leaderboard.
    EXPECT_EQ(kept.size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("leaderboard"), std::string::npos) << errors[0];
}

TEST_F(DesktopServicesTest, LeaderboardSkipsDamagedLines) {
    const fs::path file = _dir / "leaderboard.txt";
    {
        // The stream lives in its own block so that it is closed, and its text written out, before
        // the service opens the file.
        std::ofstream out(file);
        out << "# comment\n"
               "score 300 2023-12-31\n"
               "level x 2023-12-31\n"   // not a number
               "level 9 31-12-2023\n"   // not a date
               "level -4 2023-12-31\n"  // negative
               "score 1 2023-01-01 extra\n"
               "bogus 5 2023-01-01\n";
    }
    platform::DesktopServices desktop(file.string());
    auto board = desktop.leaderboard();
    // Only the score line is well formed. The damaged ones are skipped one by one, so they neither
    // spoil the good record nor stop the reading.
    EXPECT_EQ(board.bestScore, 300);
    EXPECT_EQ(board.bestScoreDate, "2023-12-31");
    EXPECT_EQ(board.bestLevel, 0);
    EXPECT_EQ(board.bestLevelDate, "");
    // A level without a record shows 0 and no day in brackets, and the text does not end with a
    // line break.
    EXPECT_EQ(desktop.leaderboardText(), "Best score: 300  (2023-12-31)\nBest level: 0");
}

// Two games on one folder: each writes the board, and neither may write the other's better
// record away with the older board it read at its start.
TEST_F(DesktopServicesTest, LeaderboardKeepsAnotherGamesBetterRecord) {
    const std::string file = (_dir / "leaderboard.txt").string();
    // Both are created before the file exists, so each starts with an empty board and learns of
    // the other's records only through the file.
    platform::DesktopServices first(file), second(file);
    first.setToday([] { return std::string("2024-05-01"); });
    second.setToday([] { return std::string("2024-05-02"); });
    first.report("reportScore", 5000);
    first.report("reportLevel", 7);
    // 2000 beats the empty board that `second` holds in memory, but the file already has 5000, so
    // it must look there before it writes.
    second.report("reportScore", 2000);  // its own best, not the board's
    second.report("reportLevel", 9);
    // Checks the file through a new object, and also what `second` remembers: it must have taken
    // over the 5000 with its day, and must not have lost it when it wrote level 9 over 7.
    for (const auto& board :
         {platform::DesktopServices(file).leaderboard(), second.leaderboard()}) {
        EXPECT_EQ(board.bestScore, 5000);
        EXPECT_EQ(board.bestScoreDate, "2024-05-01");
        EXPECT_EQ(board.bestLevel, 9);
        EXPECT_EQ(board.bestLevelDate, "2024-05-02");
    }
}

}  // namespace
