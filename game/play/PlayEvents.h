#pragma once

// The names of the events a frame reports to the state log (PlayLog::event). The runner's
// --until and the tools under tools/ and tests/e2e read the same names (the Python side reads
// this file through tools/play_events.py: keep one definition per line, in this form).
namespace PlayEvent {

// Followed by a screen's name: "scene:game", "scene:result", ...
inline constexpr const char* SCENE_PREFIX = "scene:";
// Followed by the new stage's type value: "stage:8".
inline constexpr const char* STAGE_PREFIX = "stage:";
// Followed by a stage's type value once its backdrop has scrolled into view: "backdrop:8".
inline constexpr const char* BACKDROP_PREFIX = "backdrop:";
// Followed by the life left after a hit: "life:2".
inline constexpr const char* LIFE_PREFIX = "life:";
// What cost a life point, right after its "damage": "hit:CrowLayer" for an enemy or bullet
// (by its factory's label) that reached the craft, "pulled:CrowLayer" for one the beam pulled in.
inline constexpr const char* HIT_PREFIX = "hit:";
inline constexpr const char* PULLED_PREFIX = "pulled:";
// Followed by the shop row bought: "buy:0" (life), "buy:1" (speed), "buy:2" (beam).
inline constexpr const char* PURCHASE_PREFIX = "buy:";

inline constexpr const char* COIN = "coin";
inline constexpr const char* SUPER_COIN = "super_coin";
inline constexpr const char* DAMAGE = "damage";
// An enemy was killed (its death fade starts).
inline constexpr const char* ENEMY_DEAD = "enemy_dead";
inline constexpr const char* PAUSE = "pause";
inline constexpr const char* RESUME = "resume";
inline constexpr const char* BANNER = "banner";
inline constexpr const char* CLEAR = "clear";
inline constexpr const char* GAME_OVER = "gameover";
// A dialog has come up: the clear dialog once its entrance has ended, the restart offer as
// the screen darkens.
inline constexpr const char* DIALOG_CLEAR = "dialog:clear";
inline constexpr const char* DIALOG_RESTART = "dialog:restart";
// Bombs and items.
inline constexpr const char* BOMB_GET = "bomb_get";
inline constexpr const char* BOMB_THROWN = "bomb_thrown";
inline constexpr const char* BURST = "burst";
inline constexpr const char* HEART = "heart";

// The names --until stops at: an event, or a screen, reached when "scene:NAME" is reported.
inline constexpr const char* UNTIL_NAMES[] = {CLEAR, GAME_OVER, "result", "title"};

}  // namespace PlayEvent
