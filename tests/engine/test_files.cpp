/*
 * Checks path lookup, whole-file reading and path arithmetic against real files in a temporary
 * folder. The lookup test builds a small tree whose files hold different text, then compares
 * returned paths, with an empty string meaning not found. Reading reports failure apart from an
 * empty result, so a missing file and an empty file can be told apart. The path tests are plain
 * string work and touch no disk.
 */
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "test_io_support.h"

namespace {

using engine::FileUtils;

TEST(FileUtilsTest, LooksInSearchPathsInOrderThenAtTheRoot) {
    iotest::TempDir dir;
    const auto& root = dir.path();
    std::filesystem::create_directories(root / "images/hd");
    std::filesystem::create_directories(root / "images/sd");
    iotest::writeAll((root / "images/hd/both.png").string(), "hd");
    iotest::writeAll((root / "images/sd/both.png").string(), "sd");
    iotest::writeAll((root / "images/sd/sdonly.png").string(), "sd");
    iotest::writeAll((root / "both.png").string(), "root");
    iotest::writeAll((root / "rootonly.png").string(), "root");
    // This folder sits in the first search path, so a lookup that tested mere existence would
    // return it.
    std::filesystem::create_directories(root / "images/hd/folder.png");

    FileUtils files;
    files.setResourceRoot(root.string());
    files.setSearchPaths({"images/hd", "images/sd"});

    EXPECT_EQ(files.fullPathForFilename("both.png"), (root / "images/hd/both.png").string());
    EXPECT_EQ(files.fullPathForFilename("sdonly.png"), (root / "images/sd/sdonly.png").string());
    EXPECT_EQ(files.fullPathForFilename("rootonly.png"), (root / "rootonly.png").string());
    // A folder of that name is not a file: the lookup goes on to the root.
    EXPECT_EQ(files.fullPathForFilename("folder.png"), "");
    EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files.fullPathForFilename(""), "");

    // An absolute name skips the search paths but must still exist: the same folder with nope.png
    // gives an empty string.
    const std::string absolute = (root / "rootonly.png").string();
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files.fullPathForFilename((root / "nope.png").string()), "");

    // With no search paths left, the root copy wins, although both images folders still hold a
    // both.png.
    files.setSearchPaths({});
    EXPECT_EQ(files.fullPathForFilename("both.png"), (root / "both.png").string());
}

TEST(FileUtilsTest, ReadsWholeRegularFilesOnly) {
    iotest::TempDir dir;
    // The explicit length keeps the bytes after the embedded zero; without it the string would
    // stop at "a".
    const std::string binary("a\0b\xff\n", 5);
    iotest::writeAll(dir.file("data.bin"), binary);
    iotest::writeAll(dir.file("empty"), "");

    EXPECT_EQ(FileUtils::readFile(dir.file("data.bin")), binary);
    EXPECT_EQ(FileUtils::readFile(dir.file("empty")), std::string());
    EXPECT_FALSE(FileUtils::readFile(dir.file("missing")));
    EXPECT_FALSE(FileUtils::readFile(dir.path().string()));
    EXPECT_FALSE(FileUtils::readFile("/dev/zero"));  // would never end
    // The size limit is inclusive: five bytes pass a limit of 5, while a limit of 4 fails instead
    // of returning a cut-off string.
    EXPECT_EQ(FileUtils::readFile(dir.file("data.bin"), 5), binary);
    EXPECT_FALSE(FileUtils::readFile(dir.file("data.bin"), 4));
}

TEST(FileUtilsTest, SplitsAndJoinsPaths) {
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"a/b/", "c.png", "a/b/c.png"},     {"a/b", "c.png", "a/b/c.png"},
        {"a/b/", "../c.png", "a/c.png"},    {"", "c.png", "c.png"},
        {"a/", "/abs/c.png", "/abs/c.png"}, {"a/./b/", "./c.png", "a/b/c.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::joinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
    }
    // The trailing slash is kept, and a bare name gives an empty string, so either result can go
    // to joinPath as its first argument.
    EXPECT_EQ(FileUtils::directoryOf("a/b/c.tmx"), "a/b/");
    EXPECT_EQ(FileUtils::directoryOf("/c.tmx"), "/");
    EXPECT_EQ(FileUtils::directoryOf("c.tmx"), "");
}

}  // namespace
