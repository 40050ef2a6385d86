/*
 * Formats each line into a fixed buffer, writes it to the platform's log, then hands it to an
 * optional capture guarded by a mutex.
 */
#include "game/bridge/BridgeLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#else
#include "engine/base/Log.h"
#endif

namespace bridge {

namespace {

// Longer lines are cut: vsnprintf keeps 511 characters and the terminator.
constexpr size_t LINE_BYTES = 512;

std::mutex& captureMutex() {
    static std::mutex m;
    return m;
}

LogCapture& capture() {
    static LogCapture c;
    return c;
}

}  // namespace

void logDebug(const char* tag, const char* fmt, ...) {
    char line[LINE_BYTES];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, tag, "%s", line);
#else
    ENGINE_LOG_DEBUG("%s: %s", tag, line);
#endif
    // Held while the capture runs, so a capture must not log here or install another: std::mutex
    // is not recursive.
    std::lock_guard<std::mutex> lock(captureMutex());
    if (capture()) capture()(tag, line);
}

void setLogCapture(LogCapture c) {
    std::lock_guard<std::mutex> lock(captureMutex());
    capture() = std::move(c);
}

}  // namespace bridge
