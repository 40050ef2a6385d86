#pragma once

#include <string>

namespace bridge {

// What a platform without the app's Java part (the desktop) asks the game to show on screen
// in its place: the rankings, the other-apps and review prompts and the shop's alerts. The
// platform's services post requests; the running screen takes and shows them. Thread-safe.
struct PanelRequest {
    enum class Kind { RANKINGS, APPS, REVIEW, ALERT };
    Kind kind = Kind::ALERT;
    // ALERT: the Java method it stands for ("showAlertErrorCoin", ...).
    std::string alert;
    // RANKINGS: the records, each with its day (yyyy-mm-dd, empty while never reached).
    long long bestScore = 0, bestLevel = 0;
    std::string bestScoreDate, bestLevelDate;
};

// Requests waiting at most; the oldest go first.
inline constexpr size_t MAX_PENDING_PANELS = 8;

// Queues a request for the screen.
void postPanel(const PanelRequest& request);
// Takes the oldest request; false when none waits.
bool takePanel(PanelRequest& request);
// Drops every waiting request.
void clearPanels();

}  // namespace bridge
