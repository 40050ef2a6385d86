/*
 * Answers the app's Java calls on a desktop: call() turns method names into queued messages and
 * panel requests, and report() keeps the best score and level in a small text file. One
 * process-wide object lives in g_shared under g_sharedMutex and is registered with the bridge; its
 * own _mutex guards the board, the messages and the two callbacks. Neither mutex is recursive, so
 * textLocked() and save() rely on a caller that already holds _mutex.
 */
#include "platform/shared/DesktopServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "game/bridge/ServicePanels.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::mutex g_sharedMutex;
std::unique_ptr<DesktopServices> g_shared;

// The shop's alerts, by Java method.
struct Alert {
    const char* method;
    const char* message;
};
constexpr Alert SHOP_ALERTS[] = {
    {"showAlertLevelUpProperty1", "Life upgraded!"},
    {"showAlertLevelUpProperty2", "Speed upgraded!"},
    {"showAlertLevelUpProperty3", "Beam upgraded!"},
    {"showAlertErrorLevel", "Already at the maximum level"},
    {"showAlertErrorCoin", "Not enough coins"},
};

constexpr const char* KEY_SCORE = "score";
constexpr const char* KEY_LEVEL = "level";
constexpr size_t DATE_LENGTH = 10;  // yyyy-mm-dd
// A leaderboard file is a few dozen bytes; anything far larger is not ours.
constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;

std::string localToday() {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    char text[DATE_LENGTH + 1];
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
    return text;
}

bool isDate(const std::string& s) {
    // Checks the shape, not the calendar: ten characters, dashes at index 4 and 7, digits
    // elsewhere.
    if (s.size() != DATE_LENGTH) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 4 || i == 7;
        if (dash ? s[i] != '-' : (s[i] < '0' || s[i] > '9')) return false;
    }
    return true;
}

// Takes the saved record and its day in place of the kept one when it is better.
void keepBetter(long long saved, const std::string& savedDate, long long& kept,
                std::string& keptDate) {
    // On a tie the kept record stays, and with it the day already noted for it.
    if (saved <= kept) return;
    kept = saved;
    keptDate = savedDate;
}

// Writes text to path through a synced temporary file renamed over it.
bool writeAtomically(const std::string& path, const std::string& text) {
    // One temporary file per process: two games saving at once must not write into one.
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    // The temporary file lies in the same folder as path, since rename can replace a file in one
    // step only within one file system.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        // write may take less than asked: with 60 bytes left and 40 taken, the loop goes round
        // again for the last 20. A call broken by a signal (EINTR) is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Synced before the rename, or a crash could leave the new name on a file whose contents never
    // reached the disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

DesktopServices::DesktopServices(std::string leaderboardPath)
    : _path(std::move(leaderboardPath)), _today(localToday) {
    // No lock here: no other thread can know the object yet.
    load();
}

DesktopServices::~DesktopServices() {
    // Never leave the bridge pointing at a destroyed object.
    if (bridge::platformServices() == this) bridge::setPlatformServices(nullptr);
}

DesktopServices* DesktopServices::install(const std::string& folder) {
    std::string dir = folder.empty() ? "." : folder;
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    // The bridge lets go of the old object before the assignment below destroys it. The pointer
    // returned here, like the one from shared(), is good only until the next install() or
    // uninstall().
    if (g_shared) bridge::setPlatformServices(nullptr);
    g_shared = std::make_unique<DesktopServices>((fs::path(dir) / LEADERBOARD_FILE).string());
    bridge::setPlatformServices(g_shared.get());
    return g_shared.get();
}

DesktopServices* DesktopServices::installBesideSettings() {
    // A settings path that is a bare file name has an empty parent, which install() turns into
    // ".".
    return install(fs::path(engine::Settings::shared().path()).parent_path().string());
}

void DesktopServices::uninstall() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    if (g_shared && bridge::platformServices() == g_shared.get())
        bridge::setPlatformServices(nullptr);
    g_shared.reset();
}

DesktopServices* DesktopServices::shared() {
    std::lock_guard<std::mutex> lock(g_sharedMutex);
    return g_shared.get();
}

void DesktopServices::call(const char* className, const char* method) {
    bridge::PanelRequest panel;
    // Alerts are matched first; each one both queues its text for popMessage() and posts a panel
    // naming the method. _mutex must not be held here, as pushMessage() takes it.
    for (const Alert& a : SHOP_ALERTS) {
        if (std::strcmp(method, a.method) == 0) {
            pushMessage(a.message);
            panel.kind = bridge::PanelRequest::Kind::ALERT;
            panel.alert = method;
            bridge::postPanel(panel);
            return;
        }
    }
    if (std::strcmp(method, "showRankings") == 0) {
        std::string text = leaderboardText();
        ENGINE_LOG_INFO("Leaderboard:\n%s", text.c_str());
        Leaderboard board = leaderboard();
        panel.kind = bridge::PanelRequest::Kind::RANKINGS;
        panel.bestScore = board.bestScore;
        panel.bestScoreDate = board.bestScoreDate;
        panel.bestLevel = board.bestLevel;
        panel.bestLevelDate = board.bestLevelDate;
        bridge::postPanel(panel);
        return;
    }
    // The prompts are in-game panels; a "yes" to the review takes the Java side's path.
    if (std::strcmp(method, "showApps") == 0 || std::strcmp(method, "showRidurAppsAlert") == 0) {
        panel.kind = bridge::PanelRequest::Kind::APPS;
        bridge::postPanel(panel);
        return;
    }
    if (std::strcmp(method, "showReviewAlert") == 0) {
        panel.kind = bridge::PanelRequest::Kind::REVIEW;
        bridge::postPanel(panel);
        return;
    }
    // Ads, the app notifier, the store page: nothing to show on a desktop.
    ENGINE_LOG_DEBUG("%s.%s (desktop: nothing to show)", className, method);
}

void DesktopServices::report(const char* method, long long value) {
    std::lock_guard<std::mutex> lock(_mutex);
    long long* best = nullptr;
    std::string* date = nullptr;
    if (std::strcmp(method, "reportScore") == 0) {
        best = &_board.bestScore;
        date = &_board.bestScoreDate;
    } else if (std::strcmp(method, "reportLevel") == 0) {
        best = &_board.bestLevel;
        date = &_board.bestLevelDate;
    } else {
        ENGINE_LOG_DEBUG("%s(%lld) (desktop: not a ranking)", method, value);
        return;
    }
    // Another game on this folder may have written a better record since this one read the
    // file: it stays, and is what a new value must beat.
    const Leaderboard saved = readBoard(_path);
    // Both records are merged, not just the reported one, because save() rewrites the whole file.
    // With 900 here, 1200 in the file and 1000 reported, the board takes over 1200 with its day
    // and the 1000 changes nothing.
    keepBetter(saved.bestScore, saved.bestScoreDate, _board.bestScore, _board.bestScoreDate);
    keepBetter(saved.bestLevel, saved.bestLevelDate, _board.bestLevel, _board.bestLevelDate);
    // A ranking keeps the best; the day is the day it was first reached.
    if (value <= *best) return;
    *best = value;
    *date = _today();
    // Runs with _mutex held, as does _today: neither the date source nor the mirror may call back
    // into a method that locks it, or the thread would wait for itself. After a failed write the
    // new best stays in memory.
    if (!save()) ENGINE_LOG_ERROR("Could not write the leaderboard %s", _path.c_str());
}

void DesktopServices::pushMessage(const char* message) {
    ENGINE_LOG_INFO("%s", message);
    std::lock_guard<std::mutex> lock(_mutex);
    // Makes room first, so the queue never grows past MAX_PENDING_MESSAGES.
    if (_messages.size() >= MAX_PENDING_MESSAGES) _messages.pop_front();
    _messages.emplace_back(message);
}

bool DesktopServices::popMessage(std::string& message) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_messages.empty()) return false;
    message = std::move(_messages.front());
    _messages.pop_front();
    return true;
}

size_t DesktopServices::pendingMessages() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _messages.size();
}

DesktopServices::Leaderboard DesktopServices::leaderboard() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _board;
}

std::string DesktopServices::leaderboardText() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return textLocked();
}

std::string DesktopServices::textLocked() const {
    auto line = [](const char* label, long long value, const std::string& date) {
        std::string s = std::string(label) + std::to_string(value);
        if (!date.empty()) s += "  (" + date + ")";
        return s;
    };
    return line("Best score: ", _board.bestScore, _board.bestScoreDate) + "\n" +
           line("Best level: ", _board.bestLevel, _board.bestLevelDate);
}

void DesktopServices::setToday(std::function<std::string()> today) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An empty function brings back the local calendar day, so report() can call _today without
    // testing it.
    _today = today ? std::move(today) : std::function<std::string()>(localToday);
}

void DesktopServices::setMirror(Mirror mirror) {
    std::lock_guard<std::mutex> lock(_mutex);
    _mirror = std::move(mirror);
}

void DesktopServices::load() {
    _board = readBoard(_path);
}

// The board in the file at path (a missing or unreadable file is empty).
DesktopServices::Leaderboard DesktopServices::readBoard(const std::string& path) {
    Leaderboard board;
    std::error_code ec;
    if (!fs::exists(path, ec)) return board;
    std::uintmax_t size = fs::file_size(path, ec);
    // The size is checked before any reading, so a huge file at this path is not parsed.
    if (ec || size > MAX_FILE_BYTES) {
        ENGINE_LOG_ERROR("Leaderboard %s is unreadable; starting empty", path.c_str());
        return board;
    }
    std::ifstream in(path);
    std::string text;
    int bad = 0;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        std::string key, date, rest;
        long long value = 0;
        // A good line has exactly three fields, such as "score 1200" followed by a day. A fourth
        // field, a negative number, one too large for long long or a misshapen date makes the line
        // bad, and the remaining lines are still read.
        if (!(fields >> key >> value >> date) || (fields >> rest) || value < 0 || !isDate(date)) {
            ++bad;
            continue;
        }
        // If a name appears twice, the later line wins.
        if (key == KEY_SCORE) {
            board.bestScore = value;
            board.bestScoreDate = date;
        } else if (key == KEY_LEVEL) {
            board.bestLevel = value;
            board.bestLevelDate = date;
        } else {
            ++bad;
        }
    }
    if (bad > 0) ENGINE_LOG_WARN("Leaderboard %s: %d bad lines skipped", path.c_str(), bad);
    return board;
}

bool DesktopServices::save() const {
    std::string text = "# Local leaderboard: name, best value, day reached\n";
    // A zero record has no day to write, and a line without one would be rejected by readBoard().
    if (_board.bestScore > 0)
        text += std::string(KEY_SCORE) + " " + std::to_string(_board.bestScore) + " " +
                _board.bestScoreDate + "\n";
    if (_board.bestLevel > 0)
        text += std::string(KEY_LEVEL) + " " + std::to_string(_board.bestLevel) + " " +
                _board.bestLevelDate + "\n";
    // The mirror gets the text only once the file is written; a false from either makes the save
    // fail.
    return writeAtomically(_path, text) && (!_mirror || _mirror(text));
}

}  // namespace platform
