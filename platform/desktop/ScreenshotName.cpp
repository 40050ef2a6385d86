/*
 * Picks an unused numbered PNG name: it scans the folder for the highest number taken, then tries
 * names upward from the next one.
 */
#include "platform/desktop/ScreenshotName.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace desktop {
namespace {

constexpr const char* PREFIX = "screenshot-";
constexpr const char* SUFFIX = ".png";

// The number in "screenshot-NNN.png", or 0 for any other name.
long numberOf(const std::string& name) {
    const std::string prefix = PREFIX, suffix = SUFFIX;
    // At least one character must remain between prefix and suffix, so the lengths below cannot
    // wrap around.
    if (name.size() <= prefix.size() + suffix.size()) return 0;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits at most fit even a 32-bit long, and highest + 1 cannot overflow.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

}  // namespace

std::string nextScreenshotPath(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
    long highest = 0;
    std::error_code ec;
    // An unreadable folder sets ec and ends the scan, so numbering starts at 1.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const long n = numberOf(it->path().filename().string());
        // Gaps stay unfilled: 001 and 007 lead to 008.
        if (n > highest) highest = n;
    }
    // A name the scan missed (a race, an unreadable folder) still must not be overwritten.
    for (long n = highest + 1;; ++n) {
        char name[48];
        // Three digits is only the minimum width: 1000 gives screenshot-1000.png.
        std::snprintf(name, sizeof name, "%s%03ld%s", PREFIX, n, SUFFIX);
        fs::path candidate = dir.empty() ? fs::path(name) : folder / name;
        if (!fs::exists(candidate, ec)) return candidate.string();
    }
}

}  // namespace desktop
