#pragma once

#include <SDL.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/shared/Input.h"

namespace platform {

// What every SDL window runner (desktop window, browser canvas) does with its events: losing
// focus, being minimised or hidden (a browser tab behind another) lets go of held buttons and
// sends the app to the background, showing it again brings it back; a resize sets the
// director's frame size; M mutes; gamepads come and go; the rest becomes touches and the back
// key through the input mapper. Background and foreground are input events too, so a recording
// replays them where they happened.
class WindowEvents final {
  public:
    // A runner's own keys (F11, F12 on the desktop): true when the key was taken. Keys bound to
    // a button are the player's and never reach it.
    using KeyHook = std::function<bool(const SDL_KeyboardEvent&)>;

    explicit WindowEvents(InputMapper& input) : _input(input) {}
    void setWindow(SDL_Window* window) { _window = window; }
    // The renderer whose output size becomes the frame size after a resize.
    void setRenderer(SDL_Renderer* renderer) { _renderer = renderer; }
    void setKeyHook(KeyHook hook) { _keyHook = std::move(hook); }

    // Handles every waiting event; touches, back presses and background changes go to events.
    void poll(std::vector<InputEvent>& events);
    void handle(const SDL_Event& e, std::vector<InputEvent>& events);

    bool quitRequested() const { return _quit; }
    bool inBackground() const { return _inBackground; }
    // Whether the window showed stale pixels (uncovered, resized) since last asked.
    bool takeNeedsRedraw() { return std::exchange(_needsRedraw, false); }

  private:
    void windowEvent(const SDL_WindowEvent& w, std::vector<InputEvent>& events);
    void keyDown(const SDL_Event& e, std::vector<InputEvent>& events);
    void openGamepad(int deviceIndex);
    void updateFrameSize();

    InputMapper& _input;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    KeyHook _keyHook;
    bool _quit = false;
    bool _inBackground = false;
    bool _needsRedraw = false;
};

}  // namespace platform
