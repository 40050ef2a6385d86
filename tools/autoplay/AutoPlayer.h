#pragma once

// A player that looks at the game as a person would (the saucer, the coins below it, the
// beam's energy) and decides which on-screen buttons to hold. It never touches the game's
// state: its intent is pressed through the same touch path as a finger.
class AutoPlayer final {
  public:
    struct Intent {
        bool left = false, right = false, action = false;
    };
    // What to hold this frame (nothing when no game is being played).
    Intent decide();

  private:
    // Lets the gauge refill after it ran dry before holding the beam again.
    bool _recharging = false;
    int _beamFrames = 0;
};
