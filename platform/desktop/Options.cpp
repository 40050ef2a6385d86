/*
 * Turns the command line into an Options value in one left-to-right pass that starts from the
 * struct's defaults. parseOptions() matches each word against the known options, takes any value
 * that follows, and gives numbers, window sizes, stages and events to the small checkers before
 * storing them. The first problem ends the pass: the caller gets no Options at all, only a reason
 * in error. File paths and the scene and enemy names are stored as typed, without a check here. A
 * repeated option overwrites its earlier value, and the rule that ties two options together waits
 * until the pass is over.
 */
#include "platform/desktop/Options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "game/app/Screens.h"
#include "game/play/PlayEvents.h"

namespace desktop {
namespace {

// Reads all of text as a decimal number within low..high, both ends included. out is written only
// on success, so a refused value leaves the caller's variable alone.
bool parseInt(const char* text, long long low, long long high, long long& out) {
    if (!text || !*text) return false;
    // strtoll reports overflow only through errno and never clears it, so a value left by an
    // earlier call would make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // The end check refuses "12abc", where parsing stops at the a, and "abc", where it stops at
    // once with end still at the start of the text.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// Splits at the first lowercase x: "1280x720" gives "1280" and "720". In "1280x720x2" the second
// half is "720x2", which parseInt() refuses, as it does an empty half.
bool parseWindow(const char* text, int& w, int& h) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    std::string a(text, x), b(x + 1);
    long long lw, lh;
    // Both halves are read before w or h is set, so a bad height does not leave a new width
    // behind.
    if (!parseInt(a.c_str(), 64, 16384, lw) || !parseInt(b.c_str(), 64, 16384, lh)) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

bool isUntilEvent(const std::string& name) {
    // The accepted names come from the play code's own list, so a name added there is accepted
    // here without a change; the help text spells them out separately.
    for (const char* until : PlayEvent::UNTIL_NAMES)
        if (name == until) return true;
    return false;
}

bool isSandboxStage(long long stage) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0 and passes, while 12 & 11
    // is 8 and fails. The lower bound is needed because 0 would pass the bit test as well.
    return stage >= 1 && stage <= 16 && (stage & (stage - 1)) == 0;
}

// The usage before and after its --scene line, which lists the screens that exist.
constexpr const char* USAGE_HEAD =
    "usage: saucer [options]\n"
    "  --headless              no window and no audio device; fixed 1/60 s frames\n"
    "  --frames N              quit after N frames\n"
    "  --seed N                seed the random source\n"
    "  --screenshot FILE       write a PNG of the last frame\n"
    "  --screenshot-every K DIR  write a PNG every K frames into DIR\n"
    "  --assets DIR            where assets are read (default: ./assets)\n"
    "  --settings FILE         where settings are kept\n"
    "  --window WxH            window size in pixels\n"
    "  --fullscreen            start in full screen\n";
constexpr const char* USAGE_TAIL =
    "  --round N               the round a game starts at\n"
    "  --score N               the score a result screen shows\n"
    "  --enemy KIND            the sandbox's enemy kind (CrowLayer, ...)\n"
    "  --stage N               the sandbox's stage: 1, 2, 4, 8 or 16 (space to sky)\n"
    "  --autoplay              the built-in player steers\n"
    "  --god                   the craft takes no damage\n"
    "  --reduce-flashes        full-window flashes at a quarter of their opacity\n"
    "  --no-screen-shake       bursts and hits do not shake the scene\n"
    "  --until EVENT           quit at clear, gameover, result or title\n"
    "  --state-log FILE        one JSON object per frame\n"
    "  --state-every K         log every K-th frame only\n"
    "  --record FILE           record the input of each frame\n"
    "  --replay FILE           replay a recording exactly\n"
    "  --audio-capture FILE    with --headless: mix the sound in step with play and write\n"
    "                          it as raw 16-bit stereo 44.1 kHz (tools/sound_levels.py)\n"
    "  --perf                  print frame times, draw figures and allocations at exit\n"
    "  --perf-fill             --perf, and each stage's fill split by texture\n"
    "  --help                  print this text\n"
    "keys: left/A and right/D move, space/up/W/Z beam, Esc/Backspace back,\n"
    "      F11 full screen, F12 screenshot, M mute\n";

// The text is put together on the first call, since the screen names come from a function call,
// and kept in a static string so that the returned pointer stays valid after the return.
const char* usageText() {
    static const std::string text = std::string(USAGE_HEAD) +
                                    "  --scene NAME            start at a screen (" +
                                    Screens::names() + ")\n" + USAGE_TAIL;
    return text.c_str();
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    // Starts at 1 because argv[0] is the program's name. Each branch that takes a value moves i
    // past it; without that step the value would be read as the next option.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        // Checks that a value follows and words the error if none does. It must run before next is
        // used, since next is null at the last argument and building a string from null is
        // undefined.
        auto need = [&](const char* what) {
            if (!next) error = arg + " needs " + what;
            return next != nullptr;
        };
        long long v = 0;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad option later in the line still ends in an error
            // instead of help.
            o.help = true;
        } else if (arg == "--frames") {
            if (!need("a number")) return std::nullopt;
            // The comma expression sets error first and then returns the empty optional; the other
            // range checks below end the same way.
            if (!parseInt(next, 0, 1LL << 40, v))
                return error = "bad --frames: " + std::string(next), std::nullopt;
            o.frames = static_cast<uint64_t>(v);
            ++i;
        } else if (arg == "--seed") {
            if (!need("a number")) return std::nullopt;
            if (!parseInt(next, -(1LL << 40), 1LL << 40, v))
                return error = "bad --seed: " + std::string(next), std::nullopt;
            o.seed = static_cast<long>(v);
            // Tells a typed "--seed 1" from the default, which is also 1.
            o.seedGiven = true;
            ++i;
        } else if (arg == "--screenshot") {
            if (!need("a file")) return std::nullopt;
            o.screenshot = next;
            ++i;
        } else if (arg == "--screenshot-every") {
            // The one option with two values, so need() is not enough. With "--screenshot-every 10
            // out" as the whole line, argc is 4 and i + 2 is 3, which fits; without the folder
            // argc is 3 and the option is refused.
            if (!next || i + 2 >= argc)
                return error = "--screenshot-every needs K and DIR", std::nullopt;
            if (!parseInt(next, 1, 1LL << 30, v))
                return error = "bad --screenshot-every: " + std::string(next), std::nullopt;
            o.screenshotEvery = static_cast<int>(v);
            o.screenshotDir = argv[i + 2];
            i += 2;
        } else if (arg == "--assets") {
            if (!need("a folder")) return std::nullopt;
            o.assets = next;
            ++i;
        } else if (arg == "--settings") {
            if (!need("a file")) return std::nullopt;
            o.settings = next;
            ++i;
        } else if (arg == "--window") {
            if (!need("WxH")) return std::nullopt;
            if (!parseWindow(next, o.windowWidth, o.windowHeight))
                return error = "bad --window: " + std::string(next), std::nullopt;
            ++i;
        } else if (arg == "--scene") {
            if (!need("a name")) return std::nullopt;
            o.scene = next;
            ++i;
        } else if (arg == "--round") {
            if (!need("a number")) return std::nullopt;
            if (!parseInt(next, 1, 9999, v))
                return error = "bad --round: " + std::string(next), std::nullopt;
            o.round = static_cast<int>(v);
            // As with the seed, a typed round 1 would otherwise look like no round at all.
            o.roundGiven = true;
            ++i;
        } else if (arg == "--enemy") {
            if (!need("a kind")) return std::nullopt;
            o.enemy = next;
            ++i;
        } else if (arg == "--stage") {
            if (!need("a stage")) return std::nullopt;
            // The range keeps out what cannot be a stage and the bit test refuses the values
            // between, such as 3 or 6. The default 0 cannot be typed; it is reached by leaving the
            // option out.
            if (!parseInt(next, 1, 16, v) || !isSandboxStage(v))
                return error = "bad --stage: " + std::string(next), std::nullopt;
            o.stage = static_cast<int>(v);
            ++i;
        } else if (arg == "--score") {
            if (!need("a number")) return std::nullopt;
            if (!parseInt(next, 0, 99999, v))
                return error = "bad --score: " + std::string(next), std::nullopt;
            o.score = static_cast<int>(v);
            ++i;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--god") {
            o.god = true;
        } else if (arg == "--perf") {
            o.perf = true;
        } else if (arg == "--perf-fill") {
            o.perf = o.perfFill = true;
        } else if (arg == "--reduce-flashes") {
            o.reduceFlashes = true;
        } else if (arg == "--no-screen-shake") {
            o.noScreenShake = true;
        } else if (arg == "--until") {
            if (!need("an event")) return std::nullopt;
            if (!isUntilEvent(next))
                return error = "bad --until: " + std::string(next), std::nullopt;
            o.until = next;
            ++i;
        } else if (arg == "--state-log") {
            if (!need("a file")) return std::nullopt;
            o.stateLog = next;
            ++i;
        } else if (arg == "--state-every") {
            if (!need("a number")) return std::nullopt;
            if (!parseInt(next, 1, 1LL << 30, v))
                return error = "bad --state-every: " + std::string(next), std::nullopt;
            o.stateEvery = static_cast<int>(v);
            ++i;
        } else if (arg == "--record") {
            if (!need("a file")) return std::nullopt;
            o.record = next;
            ++i;
        } else if (arg == "--audio-capture") {
            if (!need("a file")) return std::nullopt;
            o.audioCapture = next;
            ++i;
        } else if (arg == "--replay") {
            if (!need("a file")) return std::nullopt;
            o.replay = next;
            ++i;
        } else {
            // A stray word ends here too, and so does "--frames=10", because values are taken only
            // from the following argument.
            error = "unknown option: " + arg;
            return std::nullopt;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!o.audioCapture.empty() && !o.headless) {
        error = "--audio-capture needs --headless (a window plays to the sound device)";
        return std::nullopt;
    }
    return o;
}

}  // namespace desktop
