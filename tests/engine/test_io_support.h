/*
 * Gives tests a private place on disk, a way to read back what the engine logged, and short
 * helpers for whole files. Both classes work by scope: construction sets up the folder or the log
 * sink, destruction undoes it. The file helpers report no errors, so a test sees a failure through
 * the content it compares.
 */
#pragma once

// Helpers shared by the file, settings, plist and map tests.

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace iotest {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        // The counter separates folders made within one clock tick; the process id separates test
        // processes running side by side.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        _path = std::filesystem::temp_directory_path() /
                ("saucer-io-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string file(const std::string& name) const { return (_path / name).string(); }

  private:
    std::filesystem::path _path;
};

// Collects log lines while alive; the default sink comes back afterwards.
class LogCapture {
  public:
    LogCapture() {
        // The sink holds this object's address, so the capture must neither move nor be copied.
        // The lock allows logging from several threads.
        engine::setLogSink([this](engine::LogLevel level, const char* message) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back({level, message});
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines at exactly this level.
    std::vector<std::string> lines(engine::LogLevel level) const {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> out;
        for (const auto& [l, text] : _lines) {
            if (l == level) out.push_back(text);
        }
        return out;
    }
    void reset() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

  private:
    mutable std::mutex _mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> _lines;
};

inline std::string readAll(const std::string& path) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::string& path, const std::string& content) {
    // Replaces old content but does not create the parent folder. The file is closed on return, so
    // it can be read straight away.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string dataPath(const std::string& name) {
    return std::string(SAUCER_TEST_DATA) + "/io/" + name;
}

}  // namespace iotest
