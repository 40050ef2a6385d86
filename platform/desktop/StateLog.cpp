/*
 * Turns the game's state into one JSON line per call and batches the lines in memory before they
 * go to disk. write() appends a line to _buffer, then either flushes at 64 KiB or lets
 * flushIfStale() decide by the age of the oldest line. Failures are remembered in _failed and come
 * out only in the result of close(), which the destructor also calls but whose answer it drops.
 */
#include "platform/desktop/StateLog.h"

#include <cinttypes>
#include <cstdarg>

#include "game/play/PlayLog.h"

namespace desktop {
namespace {

constexpr size_t FLUSH_BYTES = 1 << 16;

void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
    char buf[256];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had: 300 is cut back to the 255
    // characters that fit, and a negative result adds nothing. Longer lines are therefore built
    // from several calls.
    if (n > 0)
        out.append(buf, static_cast<size_t>(n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
}

void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // get dropped with the control characters.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    out += '"';
}

}  // namespace

StateLog::~StateLog() {
    close();
}

bool StateLog::open(const std::string& path, int every) {
    _file = std::fopen(path.c_str(), "wb");
    _failed = false;
    _every = every < 1 ? 1 : every;
    _buffer.reserve(FLUSH_BYTES * 2);
    return _file != nullptr;
}

void StateLog::write(uint64_t frame, double playSeconds) {
    if (!_file) return;
    std::string& o = _buffer;
    // The clock is read only for the first line after a flush, so _bufferedSince stays the age
    // mark of the oldest waiting line.
    if (o.empty()) _bufferedSince = std::chrono::steady_clock::now();
    appendf(o, "{\"frame\":%" PRIu64 ",\"t\":%.4f,\"scene\":", frame, playSeconds);
    appendString(o, PlayLog::shared().scene());
    PlaySnapshot s;
    if (capturePlaySnapshot(s)) {
        appendf(o,
                ",\"round\":%d,\"stage\":%d,\"stage_progress\":%.3f,\"score\":%d,\"life\":%d,"
                "\"life_max\":%d,\"total\":%d",
                s.round, s.stage, s.stageProgress, s.score, s.life, s.lifeMax, s.total);
        if (s.hasBeam) appendf(o, ",\"beam\":%d,\"energy\":%d", s.beamPercent, s.energy);
        appendf(o, ",\"craft\":{\"x\":%.2f,\"y\":%.2f},\"moving\":%d",
                static_cast<double>(s.craftX), static_cast<double>(s.craftY), s.moving);
        if (s.hasBeam) {
            appendf(o, ",\"beam_on\":%s,\"beam_locked\":%s", s.beamOn ? "true" : "false",
                    s.beamLocked ? "true" : "false");
        }
        if (s.hasFollowers) appendf(o, ",\"followers\":%d", s.followers);
        if (s.hasMap) appendf(o, ",\"coins_on_map\":%d", s.coinsOnMap);
        if (s.hasMap) appendf(o, ",\"super_coin\":%s", s.superCoin ? "true" : "false");
        if (s.hasBombs) {
            appendf(o,
                    ",\"bombs\":{\"circling\":%d,\"flying\":%d},"
                    "\"items\":{\"bombs\":%d,\"heart\":%s,\"super\":%d}",
                    s.bombsCircling, s.bombsFlying, s.itemBombs, s.heart ? "true" : "false",
                    s.superCoins);
        }
        if (s.dialog) appendf(o, ",\"dialog\":\"%s\"", s.dialog);
        if (s.hasEnemies) {
            o += ",\"enemies\":{";
            for (size_t i = 0; i < s.enemies.size(); ++i) {
                if (i) o += ',';
                appendString(o, s.enemies[i].first);
                appendf(o, ":%d", s.enemies[i].second);
            }
            appendf(o, "},\"bullets\":%d", s.bullets);
        }
    }
    o += ",\"events\":[";
    bool first = true;
    for (const std::string& e : PlayLog::shared().frameEvents()) {
        if (!first) o += ',';
        first = false;
        appendString(o, e);
    }
    o += "]}\n";
    if (o.size() >= FLUSH_BYTES)
        flushBuffer();
    else
        flushIfStale();
}

void StateLog::flushIfStale() {
    if (_buffer.empty()) return;
    const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - _bufferedSince;
    if (waited.count() >= MAX_LINE_DELAY) flushBuffer();
}

void StateLog::flushBuffer() {
    // fflush pushes the bytes past stdio's own buffer, where a live reader could not see them yet.
    if (_file && !_buffer.empty() &&
        (std::fwrite(_buffer.data(), 1, _buffer.size(), _file) != _buffer.size() ||
         std::fflush(_file) != 0)) {
        _failed = true;
    }
    // Cleared after a failure too, so a full disk cannot make the buffer grow without end; those
    // lines are not retried.
    _buffer.clear();
}

bool StateLog::close() {
    if (!_file) return !_failed;
    flushBuffer();
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    return !_failed;
}

}  // namespace desktop
