#pragma once

#include <SDL.h>

namespace desktop {

// Full screen on F11 and --fullscreen. SDL's desktop full screen is asked of the window
// manager; with none running (a bare X server, a kiosk) nothing would happen, so there the
// window is made borderless and placed over the whole display instead.
class WindowMode final {
  public:
    explicit WindowMode(SDL_Window* window);
    void toggle();
    void enterFullscreen();
    bool isFullscreen() const;

  private:
    void leaveFullscreen();

    SDL_Window* _window;
    bool _hasWindowManager = true;
    bool _covering = false;  // full screen by the borderless fallback
    SDL_Rect _windowed{};    // the window before full screen
};

}  // namespace desktop
