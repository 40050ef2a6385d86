#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// What tools outside the game (the state log, the autoplayer, tests) may read of a running
// game: this frame's events and a snapshot of the play state. Nothing is kept or computed
// unless a tool switched it on.
class PlayLog final {
  public:
    static PlayLog& shared();

    // Records events from now on.
    void setEnabled(bool on) {
        _enabled = on;
        // Room for a busy frame (a chain of bursts, or super-coin time landing the coins of
        // the whole field at once), so that tools measuring allocations do not count their own
        // log.
        if (on) _events.reserve(BUSY_FRAME_EVENTS);
    }
    bool isEnabled() const { return _enabled; }
    // Notes one event of this frame ("coin", "stage:8", "damage", ...) when enabled.
    void event(const std::string& text) {
        if (_enabled) _events.push_back(text);
    }
    // The events since the last clearFrame().
    const std::vector<std::string>& frameEvents() const { return _events; }
    void clearFrame() { _events.clear(); }

    // The screen on show ("splash", "title", "help", "game", "shop", "result").
    void setScene(const char* name) { _scene = name; }
    const char* scene() const { return _scene; }

    // Play time: what the game scenes have advanced by so far, summed over every level (the
    // scaled, clamped steps, so 1.1 x the frame time outside the last stage). It stands still
    // on other screens and while a game is paused.
    void advancePlayTime(double seconds) { _playTime += seconds; }
    double playTime() const { return _playTime; }

  private:
    bool _enabled = false;
    double _playTime = 0;  // s
    static constexpr size_t BUSY_FRAME_EVENTS = 512;
    std::vector<std::string> _events;
    const char* _scene = "";
};

// Options the runner may set for tests and tools.
struct PlayOptions {
    // The craft takes no damage (for tests of the level flow).
    bool god = false;
    static PlayOptions& shared() {
        static PlayOptions options;
        return options;
    }
};

// The play state as the state log shows it. Fields whose part of the game does not exist are
// left unset (has* false) and left out of the log.
struct PlaySnapshot {
    int round = 0;
    int stage = 0;
    double stageProgress = 0;  // coins of the current stage's quota collected, 0..1
    int score = 0;
    int life = 0;
    int lifeMax = 0;
    int total = 0;
    bool hasBeam = false;
    int beamPercent = 0;  // beam extension
    int energy = 0;       // 0..1000
    float craftX = 0, craftY = 0;
    int moving = 0;  // -1 left, 0, 1 right
    bool beamOn = false;
    bool beamLocked = false;
    bool hasFollowers = false;
    int followers = 0;
    bool hasMap = false;
    int coinsOnMap = 0;
    bool superCoin = false;
    bool hasEnemies = false;
    // Live enemies by factory label, in the factories' order (factories with none left out).
    std::vector<std::pair<std::string, int>> enemies;
    int bullets = 0;  // live enemy bullets
    bool hasBombs = false;
    int bombsCircling = 0, bombsFlying = 0;
    int itemBombs = 0;             // bomb items on the field
    bool heart = false;            // the heart is on the field
    int superCoins = 0;            // super coins waiting on the field
    const char* dialog = nullptr;  // "pause", "clear", "restart" or none
};

// Fills s from the running game scene; false when no game is being played.
bool capturePlaySnapshot(PlaySnapshot& s);
