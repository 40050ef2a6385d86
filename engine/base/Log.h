#pragma once

#include <functional>

namespace engine {

// Severity of a log line; lines below the current level are dropped.
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Receives every line that passes the level filter (without a trailing newline).
using LogSink = std::function<void(LogLevel, const char* message)>;

// Writes one printf-style line at the given level.
void logMessage(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Lines below this level are dropped (default Info).
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces the output (default: stderr); an empty sink restores the default.
void setLogSink(LogSink sink);

}  // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::logMessage(::engine::LogLevel::Warn, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
