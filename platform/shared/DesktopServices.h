#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "game/bridge/NativeBridge.h"

namespace platform {

// What a desktop player gets instead of the app's Java part: the shop's alerts become short
// in-game messages waiting to be shown, and the rankings are a local leaderboard file (best
// score and best level, each with the day it was reached). Thread-safe.
class DesktopServices final : public bridge::PlatformServices {
  public:
    // Name of the leaderboard file, kept beside the settings file.
    static constexpr const char* LEADERBOARD_FILE = "leaderboard.txt";
    // Messages kept at most while no screen shows them; the oldest go first.
    static constexpr size_t MAX_PENDING_MESSAGES = 16;

    // The local rankings; a value of 0 has an empty date (never reported).
    struct Leaderboard {
        long long bestScore = 0;
        std::string bestScoreDate;  // yyyy-mm-dd
        long long bestLevel = 0;
        std::string bestLevelDate;  // yyyy-mm-dd
    };

    // Services whose leaderboard lives at leaderboardPath (read now; a missing file is empty).
    explicit DesktopServices(std::string leaderboardPath);
    ~DesktopServices() override;

    // Makes the process-wide services with the leaderboard in folder and installs them as the
    // bridge's platform services (replacing earlier ones). Returns them.
    static DesktopServices* install(const std::string& folder);
    // The same, in the folder of the settings file (the working folder when it has none).
    static DesktopServices* installBesideSettings();
    // Removes and destroys the process-wide services.
    static void uninstall();
    // The installed process-wide services, or null.
    static DesktopServices* shared();

    void call(const char* className, const char* method) override;
    void report(const char* method, long long value) override;

    // Takes the oldest message waiting to be shown; false when there is none.
    bool popMessage(std::string& message);
    // Messages waiting to be shown.
    size_t pendingMessages() const;

    Leaderboard leaderboard() const;
    // The leaderboard as a few lines of plain text (for a screen and the log).
    std::string leaderboardText() const;
    const std::string& leaderboardPath() const { return _path; }

    // Replaces the source of today's date, yyyy-mm-dd (default: the local calendar day).
    void setToday(std::function<std::string()> today);

    // A second home for the leaderboard's text, given it after every write of the file (a
    // browser keeps it in its own storage, as its files vanish on reload). It returns false
    // when it could not keep the text; that write then counts as failed. Empty: the file only.
    using Mirror = std::function<bool(const std::string& text)>;
    void setMirror(Mirror mirror);

  private:
    void pushMessage(const char* message);
    void load();
    static Leaderboard readBoard(const std::string& path);
    bool save() const;
    std::string textLocked() const;

    mutable std::mutex _mutex;
    std::string _path;
    std::deque<std::string> _messages;
    Leaderboard _board;
    std::function<std::string()> _today;
    Mirror _mirror;
};

}  // namespace platform
