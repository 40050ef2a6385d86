#pragma once

#include <functional>

// The bridge's own log: debug priority under the Java side's tags ("ToviExt", "tovibridge").
// On Android it goes straight to the Android log; elsewhere to the engine log at debug level,
// prefixed with the tag.

namespace bridge {

// Tags of the Java side's log lines.
inline constexpr const char* TAG_AD_SHOP = "ToviExt";
inline constexpr const char* TAG_LAUNCHER = "tovibridge";

// Receives every bridge log line (tag, text without prefix) besides the normal output.
using LogCapture = std::function<void(const char* tag, const char* message)>;

// One printf-style debug line under tag.
void logDebug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Installs (or, with an empty function, removes) a capture of every bridge log line.
void setLogCapture(LogCapture capture);

}  // namespace bridge
