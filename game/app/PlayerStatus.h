#pragma once

#include <climits>

#include "engine/base/Ref.h"

// An int kept with a bias: the stored number is the value + 999 (so a plain memory search for
// the score finds nothing). Every reader subtracts it again.
class CCScoreInt final : public engine::Ref {
  public:
    static constexpr int BIAS = 999;
    // A box holding value.
    static CCScoreInt* create(int value);
    CCScoreInt() = default;
    int value() const { return _stored - BIAS; }
    void setValue(int value) { _stored = value + BIAS; }
    // The biased number as stored.
    int stored() const { return _stored; }
    void setStored(int stored) { _stored = stored; }

  private:
    int _stored = BIAS;
};

// Keys of the settings store, and their defaults where every reader agrees.
namespace SettingsKeys {
inline constexpr const char* PROPERTY1 = "property1";
inline constexpr const char* PROPERTY2 = "property2";
inline constexpr const char* PROPERTY3 = "property3";
inline constexpr const char* BEST = "best";
inline constexpr const char* LEVEL = "level";
inline constexpr const char* TOTAL = "total";
inline constexpr const char* BOOT_COUNT = "bootCount";
inline constexpr const char* SHOW_FLAG_REVIEW = "showFlagReview";
inline constexpr const char* SHOW_FLAG_APPS = "showFlagApps";
inline constexpr const char* SHOW_FLAG_HELP = "showFlagHelp";

// The highest round a game can start at or save (also the command line's limit).
inline constexpr int MAX_ROUND = 9999;
// The most starts counted; one more start keeps it there.
inline constexpr int MAX_BOOT_COUNT = INT_MAX;

// The saved number under key, brought into its valid range: upgrade levels 1-3, "total" and
// "best" 0-99999, "level" 0-MAX_ROUND, "bootCount" 0 or more, the show flags 0 or 1. A value
// out of range (a hand-edited or damaged file) is logged once, replaced in the store and
// flushed, so the file holds the mended value. Every reader of these keys goes through here.
int read(const char* key, int defaultValue);
}  // namespace SettingsKeys

// The coin total ("total") the shop spends. Every writer goes through here so the cap holds.
namespace CoinTotal {
// The most coins a player can own.
inline constexpr int MAX = 99999;
// The saved total (default 0).
int read();
// Adds delta (may be negative) capped to [0, MAX], writes and flushes; returns the new total.
int add(int delta);
// Takes price coins if the total holds that many, in one locked step; false (and nothing
// written) when it does not. With flush false the caller's next flush writes it, together with
// what was bought.
bool spend(int price, bool flush = true);
}  // namespace CoinTotal

// The player's records: the best score ("best") and the highest level reached ("level").
// Each save keeps the higher of the saved and the new value (flushed at once when it rose) and
// reports the kept value to the app's leaderboard.
namespace Records {
// The saved best score (default 0).
int best();
// The saved highest level (default 0).
int level();
// Keeps score as the best when higher, then reports the best; returns it.
int saveBest(int score);
// Keeps round as the highest level when higher, then reports the level; returns it.
int saveLevel(int round);
}  // namespace Records

// The current run (score, round, life, game-over flag) and the three upgrade levels bought in
// the shop. The levels persist in the settings store; the run values live in memory only.
class PlayerStatus final : public engine::Ref {
  public:
    static constexpr int PROPERTY_MAX = 3;
    // The singleton, built on first use (reads the three upgrade keys).
    static PlayerStatus* getInstance();
    // Destroys the singleton (the next getInstance() reads the store again).
    static void purgeInstance();

    int currentLife() const { return _life->value(); }
    void setCurrentLife(int life) { _life->setValue(life); }
    int currentScore() const { return _score->value(); }
    void setCurrentScore(int score) { _score->setValue(score); }
    int currentRound() const { return _round->value(); }
    void setCurrentRound(int round) { _round->setValue(round); }
    // The next round.
    void counUpRound() { _round->setValue(_round->value() + 1); }

    int property1Level() const { return _property1->value(); }
    int property2Level() const { return _property2->value(); }
    int property3Level() const { return _property3->value(); }
    int property1Max() const { return PROPERTY_MAX; }
    int property2Max() const { return PROPERTY_MAX; }
    int property3Max() const { return PROPERTY_MAX; }
    // Life points of a new run: 3, 4 or 5.
    int lifeMax() const { return property1Level() + 2; }
    // Raise a level by one and save it; nothing happens (and nothing is written) at the top.
    void property1LevelUp();
    void property2LevelUp();
    void property3LevelUp();
    // The price in coins of the next level (0 at the top).
    int property1Price() const;
    int property2Price() const;
    int property3Price() const;

    // A new run: full life, score 0, round 1.
    void reset();
    // One debug log line with score, round and life.
    void dump() const;

    // Set when game over starts, cleared when a game scene is assembled.
    bool gameOver = false;

    ~PlayerStatus() override;

  private:
    PlayerStatus();
    void levelUp(CCScoreInt* level, const char* key);

    engine::RefPtr<CCScoreInt> _property1, _property2, _property3;
    engine::RefPtr<CCScoreInt> _life, _score, _round;
};
