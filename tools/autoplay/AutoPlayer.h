#pragma once

#include <cstddef>
#include <optional>

#include "engine/base/Geometry.h"
#include "tools/autoplay/ScreenPilot.h"

class GameScene;

// A player that looks at the game as a person would (the saucer, the coins below it, the
// beam's energy, the enemies and bullets and how they move) and decides which on-screen
// buttons to hold. It never touches the game's state: its intent is pressed through the same
// touch path as a finger.
class AutoPlayer final {
  public:
    struct Intent {
        bool left = false, right = false, action = false;
        // A tap on a screen's button (down this frame, up the next), outside play.
        std::optional<engine::Point> tap;
    };
    // What to hold this frame in a game, or where to tap on the screens around it.
    Intent decide();

    // Something dangerous as seen on screen: its box's centre, half size and motion.
    struct Seen {
        const void* id = nullptr;
        float x = 0, y = 0, halfW = 0, halfH = 0;
        float vx = 0, vy = 0;  // units per second, from the last two frames
        float ax = 0, ay = 0;  // units per second squared, smoothed over the frames seen
        float homing = 0;      // units per second it may drift sideways towards the saucer
        // Where it will be in t seconds if its path keeps curving as it does (birds sweep
        // in arcs).
        engine::Point at(float t) const {
            return {x + vx * t + 0.5f * ax * t * t, y + vy * t + 0.5f * ay * t * t};
        }
    };

  private:
    Intent steer();

    ScreenPilot _pilot;
    // Fills _seen with this frame's enemies and bullets (their motion from _previous).
    void lookAtEnemies(GameScene* game, float dt);
    // Whether an enemy or bullet seen is, or soon will be, in or near the beam's cone of a
    // saucer at craft that heads (-1 left, +1 right, 0 still) travel points at speed.
    bool coneMeetsEnemy(const engine::Point& craft, float heading, float travel, float speed) const;

    static constexpr size_t MAX_SEEN = 256;
    Seen _seen[MAX_SEEN];
    Seen _previous[MAX_SEEN];
    size_t _seenCount = 0, _previousCount = 0;
    // Lets the gauge refill after it ran dry before holding the beam again.
    bool _recharging = false;
    bool _meteorsSeen = false;  // a homing meteor is about this frame
    int _beamFrames = 0;
    int _heldBackFrames = 0;  // frames enemies have kept the beam off coins in reach
    // The action button was held last frame; a bomb throw waits one frame for a fresh press.
    bool _pressedLastFrame = false;
    bool _throwNext = false;
    int _dialogFrames = 0;  // frames a dialog has been ready to answer
    int _swerveWay = 0;     // -1 left, +1 right: the way out of danger taken
    int _swerveFrames = 0;  // frames the swerve keeps its way
};
