/*
 * Drives the settings store from the outside: values go in through its setters, flush writes them
 * as "key = value" text, and a second store or a raw read of the file shows what really reached
 * the disk. Tests that touch the disk work in their own temporary folder, and a log capture is
 * started just before the steps whose messages are counted. A store claims its file from open
 * until it is destroyed, so the order in which stores are created and destroyed decides which of
 * them may write. Damaged, unreadable and blocked files are built by hand, to prove that saved
 * data is kept or set aside before anything is overwritten.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/base/AppName.h"
#include "engine/storage/Settings.h"
#include "test_io_support.h"

namespace {

using engine::LogLevel;
using engine::Settings;

TEST(SettingsTest, ValuesSurviveAReopen) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    {
        // The inner scope ends this store before the next one opens the same path. With both
        // alive, the second would find the file taken.
        Settings store;
        ASSERT_TRUE(store.open(path));  // no file yet: an empty store
        EXPECT_EQ(store.getInteger("best", 7), 7);
        store.setInteger("best", 1234);
        store.setInteger("total", -5);
        store.setInteger("min.value", INT_MIN);
        store.setInteger("max-value_2", INT_MAX);
        ASSERT_TRUE(store.flush());
        store.setInteger("best", 1);  // not flushed: lost
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The newline in front makes the match a whole line, and holds because the file starts with a
    // header line rather than with a key.
    EXPECT_NE(iotest::readAll(path).find("\nbest = 1234\n"), std::string::npos);

    iotest::LogCapture log;
    Settings store;
    ASSERT_TRUE(store.open(path));
    // Reading 1234 and not 1 shows that destroying a store does not flush it.
    EXPECT_EQ(store.getInteger("best"), 1234);
    EXPECT_EQ(store.getInteger("total"), -5);
    EXPECT_EQ(store.getInteger("min.value"), INT_MIN);
    EXPECT_EQ(store.getInteger("max-value_2"), INT_MAX);
    EXPECT_FALSE(store.hasKey("level"));
    EXPECT_TRUE(log.lines(LogLevel::Warn).empty());
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
}

// The browser keeps a copy of the text: it gets exactly what the file holds, and a copy that
// could not be kept fails the flush.
TEST(SettingsTest, MirrorGetsTheFileTextAndCanFailTheFlush) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    Settings store;
    ASSERT_TRUE(store.open(path));
    std::string copy;
    bool keep = true;
    // Both variables are captured by reference, so the test can later make the same mirror refuse
    // by changing keep.
    store.setMirror([&](const std::string& text) {
        copy = text;
        return keep;
    });
    store.setInteger("total", 42);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(copy, iotest::readAll(path));
    EXPECT_NE(copy.find("\ntotal = 42\n"), std::string::npos);

    iotest::LogCapture log;
    keep = false;
    store.setInteger("total", 43);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(log.lines(LogLevel::Error).empty());
    // The file is written even though the mirror refused, so a false flush does not mean that the
    // file still holds the old values.
    EXPECT_NE(iotest::readAll(path).find("\ntotal = 43\n"), std::string::npos);
}

TEST(SettingsTest, InterruptedFlushKeepsTheOldFile) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    std::string saved;
    {
        Settings store;
        ASSERT_TRUE(store.open(path));
        store.setInteger("total", 500);
        ASSERT_TRUE(store.flush());
        saved = iotest::readAll(path);
    }

    // A game that crashed after writing its temporary file, before the rename: the leftover is
    // ignored, and cleared by the next game that takes the file.
    const std::string crashed = path + ".tmp.4242";
    // The value differs from the saved 500, so a store that picked up the leftover would show it.
    iotest::writeAll(crashed, "total = 9");
    Settings reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getInteger("total"), 500);
    EXPECT_FALSE(std::filesystem::exists(crashed));

    // A flush that cannot write its temporary file fails and leaves the file alone.
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    // A folder with something in it, under the name that a store in this process gives its
    // temporary file, can be neither opened for writing nor replaced by a file. It is made after
    // open because open clears leftovers.
    std::filesystem::create_directories(tmp + "/blocker");
    iotest::LogCapture log;
    reopened.setInteger("total", 600);
    EXPECT_FALSE(reopened.flush());
    ASSERT_EQ(log.lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.lines(LogLevel::Error)[0].find(path), std::string::npos);
    EXPECT_EQ(iotest::readAll(path), saved);

    // Once the way is clear the next flush goes through and replaces the leftover.
    std::filesystem::remove_all(tmp);
    iotest::writeAll(tmp, "junk");
    // Nothing is set again before this flush: the 600 from the failed one is still in memory and
    // still gets written.
    EXPECT_TRUE(reopened.flush());
    EXPECT_FALSE(std::filesystem::exists(tmp));
    Settings last;
    ASSERT_TRUE(last.open(path));
    EXPECT_EQ(last.getInteger("total"), 600);
}

// What is at a path, to compare before and after: a file's bytes, a link's target, a folder's
// one file.
std::string whatIsAt(const std::string& path) {
    namespace fs = std::filesystem;
    // Links must be tested first, because the folder test and a plain read both follow them. The
    // read error case is a link whose target cannot be read, so only its target can be compared.
    if (fs::is_symlink(path)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(path)) return "folder holding " + iotest::readAll(path + "/keep");
    return iotest::readAll(path);
}

// Each case puts something troublesome at the path and records it, then opens, changes a value and
// flushes. Whatever was there must end up either under the ".unreadable" name or untouched where
// it was.
TEST(SettingsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    namespace fs = std::filesystem;
    const std::string saved = "total = 54321\nproperty1 = 3\n";
    enum class Then { MovedAside, LeftInPlace };
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        Then then;
        bool opens;  // open()'s answer
    };
    // A read that fails with EIO on a regular file: this process's memory from address 0.
    const auto readError = [](const std::string& path) {
        fs::create_symlink("/proc/self/mem", path);
    };
    // The outcome turns on whether the old content can be put somewhere else. A free aside name
    // lets the store move it and go on saving; a taken name, a folder, or a failed backup of bad
    // lines makes it stop saving.
    const Case cases[] = {
        {"a read error", readError, Then::MovedAside, false},
        {"a read error, the aside name taken",
         [&](const std::string& path) {
             readError(path);
             iotest::writeAll(path + ".unreadable", "older");
         },
         Then::LeftInPlace, false},
        {"a folder in its place",
         [&](const std::string& path) {
             fs::create_directories(path);
             iotest::writeAll(path + "/keep", saved);
         },
         Then::LeftInPlace, false},
        {"bad lines and no room for the backup",
         [&](const std::string& path) {
             // The good line still loads, so open succeeds, but a flush would erase "garbage" with
             // no copy of it anywhere. That is why this case opens and yet may not save.
             iotest::writeAll(path, saved + "garbage\n");
             fs::create_directories(path + ".corrupt/blocker");
         },
         Then::LeftInPlace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        iotest::TempDir dir;
        const std::string path = dir.file("settings.txt");
        c.make(path);
        const std::string before = whatIsAt(path);
        const std::string asideBefore = whatIsAt(path + ".unreadable");

        iotest::LogCapture log;
        Settings store;
        EXPECT_EQ(store.open(path), c.opens);
        // Taken before the flush, so that messages from a refused flush are not counted as open's.
        const auto errors = log.lines(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        store.setInteger("best", 7);
        if (c.then == Then::MovedAside) {
            // The two answers are independent: open returned false because nothing could be
            // loaded, yet saving is allowed since the path is now free.
            EXPECT_TRUE(store.canSave());
            EXPECT_TRUE(store.flush());
            EXPECT_EQ(whatIsAt(path + ".unreadable"), before);
            EXPECT_NE(iotest::readAll(path).find("best = 7"), std::string::npos);
        } else {
            EXPECT_FALSE(store.canSave());
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(whatIsAt(path), before);
            EXPECT_EQ(whatIsAt(path + ".unreadable"), asideBefore);
            EXPECT_EQ(store.getInteger("best"), 7);  // play goes on in memory
        }
    }
}

TEST(SettingsTest, ASecondStoreOnOneFileIsToldAndNeverWrites) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    iotest::writeAll(path, "total = 100\n");
    // Held by pointer so that the test can end this store, and with it the claim on the file,
    // while the others live on.
    auto first = std::make_unique<Settings>();
    ASSERT_TRUE(first->open(path));
    iotest::LogCapture log;
    Settings second;
    ASSERT_TRUE(second.open(path));
    EXPECT_EQ(second.getInteger("total"), 100);  // it still reads what was saved
    ASSERT_EQ(log.lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.lines(LogLevel::Error)[0].find("another game"), std::string::npos);
    EXPECT_TRUE(first->canSave());
    EXPECT_FALSE(second.canSave());

    first->setInteger("total", 150);
    EXPECT_TRUE(first->flush());
    second.setInteger("total", 9);
    EXPECT_FALSE(second.flush());
    EXPECT_NE(iotest::readAll(path).find("total = 150"), std::string::npos);

    // Once the first game has ended, the next one saves again.
    first.reset();
    // The second store is still alive here. It never got the claim, so it neither inherits it from
    // the first nor stands in the way of the third.
    Settings third;
    ASSERT_TRUE(third.open(path));
    EXPECT_TRUE(third.canSave());
    EXPECT_EQ(third.getInteger("total"), 150);
}

TEST(SettingsTest, DamagedFileKeepsEveryLineThatParses) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    // The byte order mark sits right before the first "#", so it has to be skipped for that line
    // to count as a comment; otherwise there would be nine bad lines instead of eight. The line
    // with the NUL byte needs its explicit length of 15, because a string built from the bare
    // literal would stop at the NUL.
    const std::string content = std::string("\xEF\xBB\xBF") +  // BOM from a Windows editor
                                "# saved by an older build\n"
                                "best = 10\r\n"
                                "  level=3   # highest round\n"
                                "total = -5\n"
                                "\n"
                                "garbage\n"                               // bad 1
                                "bootCount = 99999999999\n"               // bad 2: beyond 32 bits
                                "show flag = 1\n"                         // bad 3: space in the key
                                "property1 = 2x\n"                        // bad 4
                                "= 5\n"                                   // bad 5
                                "property2 =\n"                           // bad 6
                                + std::string("prop\0erty3 = 3\n", 15) +  // bad 7: NUL byte
                                std::string(100000, 'z') +
                                "\n"                  // bad 8: huge line
                                "best = 20\n"         // repeated: the last one wins
                                "showFlagHelp = +0";  // no newline at the end
    iotest::writeAll(path, content);

    iotest::LogCapture log;
    Settings store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInteger("best"), 20);
    EXPECT_EQ(store.getInteger("level"), 3);
    EXPECT_EQ(store.getInteger("total"), -5);
    // The default of 1 differs from the stored 0, so this proves that the last line was parsed,
    // plus sign and missing newline included.
    EXPECT_EQ(store.getInteger("showFlagHelp", 1), 0);
    EXPECT_EQ(store.getInteger("bootCount", 0), 0);
    // The default of 1 would give way to 2 if the digits before the "x" were accepted.
    EXPECT_EQ(store.getInteger("property1", 1), 1);
    EXPECT_FALSE(store.hasKey("property3"));

    // The backup is the whole file byte for byte, not just the bad lines, since the next flush
    // rewrites the file from the parsed values alone.
    EXPECT_EQ(iotest::readAll(path + ".corrupt"), content);
    const auto warnings = log.lines(LogLevel::Warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path), std::string::npos);
    // The space before the 8 keeps a count such as 18 from matching.
    EXPECT_NE(warnings[0].find(" 8 bad line"), std::string::npos) << warnings[0];

    // The next flush writes a clean file that loads without complaint.
    ASSERT_TRUE(store.flush());
    log.reset();
    // The first store still holds the file, so this one can only read it. That is reported as an
    // error, which the check for warnings does not see.
    Settings reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_TRUE(log.lines(LogLevel::Warn).empty());
    EXPECT_EQ(reopened.getInteger("best"), 20);
    EXPECT_EQ(reopened.getInteger("level"), 3);
}

TEST(SettingsTest, OversizedFileKeepsItsFirstKeys) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    std::string content = "best = 42\n";
    const std::string filler = "pad = 1\n";
    // The loop ends only once the text is longer than the limit, so the "late" line added
    // afterwards lies entirely beyond it. Repeating one key with one value keeps the result the
    // same wherever the cut falls.
    while (content.size() <= Settings::MAX_FILE_BYTES)
        content += filler;
    content += "late = 5\n";
    iotest::writeAll(path, content);

    iotest::LogCapture log;
    Settings store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInteger("best"), 42);
    EXPECT_EQ(store.getInteger("pad"), 1);
    EXPECT_FALSE(store.hasKey("late"));
    ASSERT_EQ(log.lines(LogLevel::Warn).size(), 1u);
    // The cut-off tail would be lost at the next flush, so an oversized file is backed up just
    // like a damaged one.
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
}

TEST(SettingsTest, UnreadableAndInvalidInputsAreRefused) {
    iotest::TempDir dir;
    iotest::LogCapture log;
    Settings store;
    EXPECT_FALSE(store.flush());                    // nowhere to write yet
    EXPECT_FALSE(store.open(dir.path().string()));  // a folder, not a file
    store.setInteger("best", 3);                    // still usable in memory
    EXPECT_EQ(store.getInteger("best"), 3);

    // Keys the file could not hold would come back as bad lines.
    ASSERT_TRUE(store.open(dir.file("settings.txt")));
    // Each key would break the line format: "a=b" would split at its own equals sign, and "#hash"
    // would be read back as a comment and vanish without even counting as bad.
    for (const char* key : {"", "two words", "a=b", "line\nbreak", "#hash"}) {
        store.setInteger(key, 1);
        EXPECT_FALSE(store.hasKey(key)) << key;
    }
    // One error from the flush without a path, one from opening the folder, and one for each of
    // the five refused keys: 1 + 1 + 5 = 7.
    EXPECT_EQ(log.lines(LogLevel::Error).size(), 7u);
}

TEST(SettingsTest, AddIntegerClampsInOneStep) {
    struct Case {
        int start;
        int delta;
        int min;
        int max;
        int expected;
    };
    // 99900 + 500 is 100400 and stops at 99999, while 100 - 500 is -400 and stops at 0. The
    // INT_MAX and INT_MIN rows would overflow a plain int sum before any clamping. In the last row
    // 10 and 0 are taken as the range 0 to 10, so 5 + 1 stays 6.
    const Case cases[] = {
        {300, 500, 0, 99999, 800},
        {99900, 500, 0, 99999, 99999},
        {100, -500, 0, 99999, 0},
        {INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MIN},
        {5, 1, 10, 0, 6},  // bounds swapped
    };
    // Never opened: adding and clamping work in memory alone.
    Settings store;
    for (const Case& c : cases) {
        store.setInteger("total", c.start);
        EXPECT_EQ(store.addInteger("total", c.delta, 0, c.min, c.max), c.expected);
        EXPECT_EQ(store.getInteger("total"), c.expected);
    }
    // A missing key starts from the default, so 7 + 1000 gives 1007.
    EXPECT_EQ(store.addInteger("fresh", 1000, 7, 0, 99999), 1007);
}

TEST(SettingsTest, ConcurrentWritersLoseNothing) {
    iotest::TempDir dir;
    const std::string path = dir.file("settings.txt");
    auto owner = std::make_unique<Settings>();
    Settings& store = *owner;
    ASSERT_TRUE(store.open(path));
    constexpr int ROUNDS = 400;
    // Each thread has 20 keys of its own and shares "total" with the other. A separate read and
    // write of "total" would lose counts whenever the threads overlapped, and the flushes at every
    // 50th round run in the midst of the other thread's changes.
    auto writer = [&store](const std::string& prefix) {
        for (int i = 0; i < ROUNDS; ++i) {
            store.setInteger(prefix + std::to_string(i % 20), i);
            store.addInteger("total", 1, 0, 0, INT_MAX);
            if (i % 50 == 0) {
                EXPECT_TRUE(store.flush());
            }
        }
    };
    std::thread main(writer, "main.");
    std::thread java(writer, "java.");
    main.join();
    java.join();
    ASSERT_TRUE(store.flush());
    owner.reset();  // the game ends and lets go of the file

    Settings reopened;
    ASSERT_TRUE(reopened.open(path));
    // Two threads add 1 in each of 400 rounds, so anything below 800 is a lost update.
    EXPECT_EQ(reopened.getInteger("total"), 2 * ROUNDS);
    for (int k = 0; k < 20; ++k) {
        // The last round that writes key k is the highest i below 400 with i % 20 == k, which is
        // 380 + k; key 3 ends at 383. The default of -1 makes a missing key stand out.
        EXPECT_EQ(reopened.getInteger("main." + std::to_string(k), -1), ROUNDS - 20 + k);
        EXPECT_EQ(reopened.getInteger("java." + std::to_string(k), -1), ROUNDS - 20 + k);
    }
}

TEST(SettingsTest, DefaultPathIsInTheUserDataFolderThePlatformNamesAndTheHeaderNamesTheApp) {
    iotest::TempDir dir;
    const engine::AppName oldNames = engine::appName();
    engine::setAppName({"Test App", "test-app", "test"});
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. The pointer itself is
    // afterwards only tested for null, to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const std::string path = Settings::defaultPath();
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    // The folder comes from the second of the app's names, while the header line checked below
    // uses the first.
    EXPECT_EQ(path, (dir.path() / "test-app/settings.txt").string());

    Settings s;
    const std::string file = (dir.path() / "named.txt").string();
    ASSERT_TRUE(s.open(file));
    s.setInteger("k", 1);
    ASSERT_TRUE(s.flush());
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(first.rfind("# Test App settings", 0), 0u) << first;
    engine::setAppName(oldNames);
}

}  // namespace
