/*
 * Filters a printf-style line by level, formats it on the stack and passes it to the installed
 * sink, or else to the Android log or stderr. Formatting comes before the lock, which serialises
 * just the output and the change of sink.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/AppName.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;
LogSink g_sink;
// The review callback may log from the Java side's thread.
std::mutex g_mutex;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void logMessage(LogLevel level, const char* fmt, ...) {
    if (level < g_level) return;
    // Holds 1023 characters and the terminator; vsnprintf cuts a longer line.
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(g_mutex);
    // The sink runs with this non-recursive mutex held, so it must not log or call setLogSink()
    // itself.
    if (g_sink) {
        g_sink(level, buffer);
        return;
    }
#ifdef __ANDROID__
    // Indexed by the LogLevel value, so the order must follow the enum.
    static const int priorities[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                     ANDROID_LOG_ERROR};
    __android_log_write(priorities[static_cast<int>(level)], appName().logTag.c_str(), buffer);
#else
    std::fprintf(stderr, "[%s] %s\n", levelName(level), buffer);
#endif
}

void setLogLevel(LogLevel level) {
    g_level = level;
}
LogLevel logLevel() {
    return g_level;
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace engine
