// Loads arbitrary bytes as a settings file, then checks that a flush writes a file that loads
// cleanly to the same content.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/storage/Settings.h"

namespace {

std::string g_path;
int g_warnings = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel level, const char*) {
        if (level >= engine::LogLevel::Warn) ++g_warnings;
    });
    const auto dir = std::filesystem::temp_directory_path() /
                     ("saucer-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    g_path = (dir / "settings.txt").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    {
        engine::Settings store;  // gone before the reopen, which must take the file's lock
        if (!store.open(g_path)) std::abort();
        if (!store.flush()) std::abort();
    }
    const auto written = engine::FileUtils::readFile(g_path);
    if (!written) std::abort();

    g_warnings = 0;
    engine::Settings reopened;
    if (!reopened.open(g_path) || g_warnings != 0) std::abort();
    if (!reopened.flush()) std::abort();
    if (engine::FileUtils::readFile(g_path) != written) std::abort();
    return 0;
}
