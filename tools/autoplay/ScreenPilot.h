#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"

// The autoplayer's way through the screens around play, pressing their buttons as a finger
// would: past the help page, from the title into a game, through the result screen once its
// count is done, into the shop after every finished game (buying whatever the coins pay for)
// and back into the next game.
class ScreenPilot final {
  public:
    // Frames a screen is looked at before a button is pressed: the eye's time.
    static constexpr int LOOK_FRAMES = 30;

    // Where to tap this frame, if anywhere (design points).
    std::optional<engine::Point> decide();

  private:
    std::optional<engine::Point> onTitle();
    std::optional<engine::Point> onShop();
    std::optional<engine::Point> onResult();

    std::string _screen;  // the screen looked at, and for how long
    int _frames = 0;
    bool _gameEnded = false;  // a result screen was seen since the last visit to the shop
};
