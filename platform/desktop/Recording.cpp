/*
 * Keeps a run's input as a text file and brings it back for a replay. When recording,
 * fromOptions() takes the starting settings, add() and addFrameTime() collect what happened in
 * each frame, and save() writes the settings followed by the frames in order. When replaying,
 * load() rebuilds the same object, applyTo() puts the settings back into the options and
 * frameTime() gives each frame's step. Both frame tables are sparse: a frame without input or with
 * the default step has no entry. What save() writes and what load() accepts must change together.
 */
#include "platform/desktop/Recording.h"

#include <cinttypes>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/app/PlayerStatus.h"
#include "game/enemies/EnemyKinds.h"

namespace desktop {
namespace {

// Written as the first line and compared whole by load(), so changing it makes existing recordings
// unreadable.
constexpr const char* MAGIC = "saucer-input 1";

// These words are the file format: parsePhase() must know each of them, or a saved touch could not
// be read back.
const char* phaseName(engine::TouchPhase p) {
    switch (p) {
        case engine::TouchPhase::Began:
            return "began";
        case engine::TouchPhase::Moved:
            return "moved";
        case engine::TouchPhase::Ended:
            return "ended";
        case engine::TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

bool parsePhase(const std::string& s, engine::TouchPhase& p) {
    if (s == "began")
        p = engine::TouchPhase::Began;
    else if (s == "moved")
        p = engine::TouchPhase::Moved;
    else if (s == "ended")
        p = engine::TouchPhase::Ended;
    else if (s == "cancelled")
        p = engine::TouchPhase::Cancelled;
    else
        return false;
    // An unknown word returns before this and leaves p as it was.
    return true;
}

const char* kindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::Back:
            return "back";
        case InputEvent::Kind::Background:
            return "background";
        case InputEvent::Kind::Foreground:
            return "foreground";
        case InputEvent::Kind::Touch:
            break;
    }
    return "touch";
}

// The kinds that are one word; a touch has more to read.
bool parseKind(const std::string& s, InputEvent::Kind& k) {
    // Compares with kindName()'s own words, so reading and writing cannot drift apart. "touch" is
    // left out and gives false, which sends load() on to its touch branch.
    for (InputEvent::Kind kind :
         {InputEvent::Kind::Back, InputEvent::Kind::Background, InputEvent::Kind::Foreground}) {
        if (s == kindName(kind)) {
            k = kind;
            return true;
        }
    }
    return false;
}

}  // namespace

InputRecording InputRecording::fromOptions(const Options& o) {
    InputRecording r;
    r.seed = o.seed;
    r.scene = o.scene;
    r.round = o.round;
    r.score = o.score;
    r.god = o.god;
    // Only a kind the sandbox knows: it is one word, and nothing else plays by it.
    if (EnemyKinds::isKnown(o.enemy)) {
        // For any other kind both fields stay at their defaults, and save() leaves out the two
        // lines when enemy is empty.
        r.enemy = o.enemy;
        r.stage = o.stage;
    }
    return r;
}

void InputRecording::add(uint64_t frame, const std::vector<InputEvent>& events) {
    // Without this, the lookup below would create an entry for every quiet frame.
    if (events.empty()) return;
    auto& list = frames[frame];
    // Appends, so several calls for one frame keep their events in the order they came.
    list.insert(list.end(), events.begin(), events.end());
}

void InputRecording::addFrameTime(uint64_t frame, double dt) {
    // The exact comparison is intended: a step is dropped only when frameTime() will give back the
    // very same value for the missing entry.
    if (dt != DEFAULT_FRAME_TIME) frameTimes[frame] = dt;
}

double InputRecording::frameTime(uint64_t frame) const {
    auto it = frameTimes.find(frame);
    return it == frameTimes.end() ? DEFAULT_FRAME_TIME : it->second;
}

bool InputRecording::save(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return false;
    out << MAGIC << "\n";
    out << "seed " << seed << "\n";
    // load() reads one word after the key, and an empty name would leave it nothing to read, so
    // "-" stands for it.
    out << "scene " << (scene.empty() ? "-" : scene) << "\n";
    out << "round " << round << "\n";
    out << "score " << score << "\n";
    out << "god " << (god ? 1 : 0) << "\n";
    out << "noScreenShake " << (noScreenShake ? 1 : 0) << "\n";
    if (!enemy.empty()) out << "enemy " << enemy << "\nstage " << stage << "\n";
    out << "frames " << frameCount << "\n";
    // Room for the longest touch line: up to 20 digits of frame, 11 characters of id and about 15
    // for each coordinate, plus the words.
    char line[128];
    // Frame by frame: a frame's time step first, then its input.
    auto times = frameTimes.begin();
    // The position in the time table is kept between calls, so each step is written once. With
    // steps at frames 3 and 7 and input at frame 5, the call for 5 writes the step of 3, and the
    // call after the loop writes that of 7.
    auto writeTimesUpTo = [&](uint64_t last) {
        for (; times != frameTimes.end() && times->first <= last; ++times) {
            // %a writes every bit of the double, so the replay steps by exactly this.
            std::snprintf(line, sizeof line, "%" PRIu64 " dt %a\n", times->first, times->second);
            out << line;
        }
    };
    for (const auto& [frame, events] : frames) {
        writeTimesUpTo(frame);
        for (const InputEvent& e : events) {
            if (e.kind != InputEvent::Kind::Touch) {
                std::snprintf(line, sizeof line, "%" PRIu64 " %s\n", frame, kindName(e.kind));
            } else {
                // %.9g keeps every float bit, so a replay touches exactly the same points.
                std::snprintf(line, sizeof line, "%" PRIu64 " touch %s %d %.9g %.9g\n", frame,
                              phaseName(e.phase), e.id, static_cast<double>(e.location.x),
                              static_cast<double>(e.location.y));
            }
            out << line;
        }
    }
    // Steps of frames after the last input are still waiting here.
    writeTimesUpTo(UINT64_MAX);
    // A full disk shows only when the buffer goes out.
    out.close();
    return !out.fail();
}

// Fills r line by line and does not clear it first, so it expects a fresh object. After a false
// return r may hold the part read before the bad line and should not be used. The settings are
// found by their key, so their order does not matter.
bool InputRecording::load(const std::string& path, InputRecording& r, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != MAGIC) {
        error = path + " is not an input recording";
        return false;
    }
    // The first line has been read already; blank lines count too, so the number in an error
    // matches the file.
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream s(line);
        std::string first;
        s >> first;
        bool ok = true;
        if (first == "seed") {
            ok = static_cast<bool>(s >> r.seed);
        } else if (first == "scene") {
            ok = static_cast<bool>(s >> r.scene);
            if (r.scene == "-") r.scene.clear();
        } else if (first == "round") {
            // Read into a wider type and checked before the cast, so a number too big for an int
            // is refused instead of cut down.
            long long round = 0;
            ok = static_cast<bool>(s >> round) && round >= 1 && round <= SettingsKeys::MAX_ROUND;
            if (ok) r.round = static_cast<int>(round);
        } else if (first == "score") {
            long long score = 0;
            ok = static_cast<bool>(s >> score) && score >= 0 && score <= CoinTotal::MAX;
            if (ok) r.score = static_cast<int>(score);
        } else if (first == "frames") {
            // Read as signed so that "-1" is caught by the check; an unsigned read would turn it
            // into a huge count.
            long long count = 0;
            ok = static_cast<bool>(s >> count) && count >= 0;
            if (ok) r.frameCount = static_cast<uint64_t>(count);
        } else if (first == "god") {
            int g = 0;
            ok = static_cast<bool>(s >> g);
            r.god = g != 0;
        } else if (first == "enemy") {
            ok = static_cast<bool>(s >> r.enemy);
        } else if (first == "stage") {
            // 0: the kind's first stage.
            ok = static_cast<bool>(s >> r.stage) && (r.stage == 0 || isSandboxStage(r.stage));
        } else if (first == "noScreenShake") {
            int n = 0;
            ok = static_cast<bool>(s >> n);
            r.noScreenShake = n != 0;
        } else {
            char* end = nullptr;
            // A line that starts with none of the keys must start with a frame number. The whole
            // word has to be digits: "12x" stops at the x and is refused.
            uint64_t frame = std::strtoull(first.c_str(), &end, 10);
            std::string kind;
            ok = end && *end == '\0' && !first.empty() && static_cast<bool>(s >> kind);
            InputEvent e;
            bool isEvent = true;
            if (ok && kind == "dt") {
                // A frame's time step: positive and shorter than any stall the runner allows.
                isEvent = false;
                // Read as a word and passed to strtod because save() writes hexadecimal floats,
                // which stream input does not read reliably.
                std::string text;
                ok = static_cast<bool>(s >> text);
                char* stop = nullptr;
                const double dt = ok ? std::strtod(text.c_str(), &stop) : 0;
                // The comparisons also refuse a NaN, for which both are false.
                ok = ok && stop && *stop == '\0' && dt > 0 && dt <= MAX_FRAME_TIME;
                if (ok) r.frameTimes[frame] = dt;
            } else if (ok && parseKind(kind, e.kind)) {
                // back, background or foreground: nothing follows
            } else if (ok && kind == "touch") {
                std::string phase;
                // The phase is checked only once all four values have been read, so a line cut
                // short fails before that.
                ok = static_cast<bool>(s >> phase >> e.id >> e.location.x >> e.location.y) &&
                     parsePhase(phase, e.phase);
            } else {
                ok = false;
            }
            // Events of one frame keep the order of their lines. A dt line has already gone into
            // frameTimes and adds no event.
            if (ok && isEvent) r.frames[frame].push_back(e);
        }
        std::string junk;
        if (ok && s >> junk) ok = false;  // "round 1 junk" is not a round
        if (!ok) {
            error = path + ":" + std::to_string(lineNo) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

// The recorded settings win over the command line's. Options not set here, such as headless or the
// screenshot paths, keep what was typed.
void InputRecording::applyTo(Options& o) const {
    o.seed = seed;
    o.scene = scene;
    o.round = round;
    o.score = score;
    o.god = god;
    o.noScreenShake = noScreenShake;
    // A recording without them (an older one) leaves the command line's.
    if (!enemy.empty()) {
        o.enemy = enemy;
        o.stage = stage;
    }
    // The recorded touches already include whatever the autoplayer pressed.
    o.autoplay = false;
}

}  // namespace desktop
