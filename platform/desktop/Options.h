#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

// What the command line asked for.
struct Options {
    bool headless = false;
    std::optional<uint64_t> frames;  // quit after this many frames
    long seed = 1;
    bool seedGiven = false;
    std::string screenshot;   // PNG of the last frame
    int screenshotEvery = 0;  // with screenshotDir: a PNG every K frames
    std::string screenshotDir;
    std::string assets;    // resource root ("" = find it)
    std::string settings;  // settings file ("" = the user's data folder)
    int windowWidth = 0, windowHeight = 0;
    bool fullscreen = false;
    bool help = false;
};

// Parses argv. On an error returns nothing and sets error to a one-line reason.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);

// The usage text printed by --help and after a bad option.
const char* usageText();

}  // namespace desktop
