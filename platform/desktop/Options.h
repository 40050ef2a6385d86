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
    std::string scene;  // first screen ("" = the normal start)
    int round = 1;      // the round a game starts at
    bool roundGiven = false;
    std::string enemy;           // the sandbox's enemy kind (its factory's label, "CrowLayer")
    int stage = 0;               // the sandbox's stage type value (0: the kind's first stage)
    int score = 0;               // the score a result screen shows
    bool autoplay = false;       // the built-in player steers
    bool god = false;            // the craft takes no damage
    bool reduceFlashes = false;  // full-window flashes at a quarter of their opacity
    bool noScreenShake = false;  // bursts and hits do not shake the scene or the craft
    std::string until;           // quit at this event: clear, gameover, result, title
    std::string stateLog;        // one JSON object per logged frame
    int stateEvery = 1;          // log every K-th frame
    std::string record;          // input recorded per frame
    std::string replay;          // input replayed from a recording
    std::string audioCapture;    // with headless: the mixed sound as raw 16-bit stereo 44.1 kHz
    bool perf = false;           // print frame-cost figures at exit
    bool perfFill = false;       // and each stage's fill by texture (implies perf)
};

// The events --until accepts.
bool isUntilEvent(const std::string& name);
// Whether stage is one the sandbox takes: one stage with enemies, a single bit from space (1)
// to sky (16).
bool isSandboxStage(long long stage);

// Parses argv. On an error returns nothing and sets error to a one-line reason.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);

// The usage text printed by --help and after a bad option.
const char* usageText();

}  // namespace desktop
