#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "tools/autoplay/ScreenPilot.h"

// A player that looks at the game as a person would (the saucer, the coins below it, the
// beam's energy) and decides which on-screen buttons to hold. It never touches the game's
// state: its intent is pressed through the same touch path as a finger.
class AutoPlayer final {
  public:
    struct Intent {
        bool left = false, right = false, action = false;
        // A tap on a screen's button (down this frame, up the next), outside play.
        std::optional<engine::Point> tap;
    };
    // What to hold this frame in a game, or where to tap on the screens around it.
    Intent decide();

  private:
    Intent steer();

    ScreenPilot _pilot;
    // Lets the gauge refill after it ran dry before holding the beam again.
    bool _recharging = false;
    int _beamFrames = 0;
    // The action button was held last frame; a bomb throw waits one frame for a fresh press.
    bool _pressedLastFrame = false;
    bool _throwNext = false;
    int _dialogFrames = 0;  // frames a dialog has been ready to answer
};
