/*
 * Sorts SDL events into those that change state here and those that become input. Quit, background
 * and redraw are kept as flags that a runner reads through the accessors, while touches, back
 * presses and background changes are appended to the caller's list in the order they happened. A
 * key press is offered to the bound keys, then the runner's hook, then the mute key, and last to
 * the input mapper; events with no case of their own go straight to the mapper.
 */
#include "platform/shared/WindowEvents.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/audio/Sound.h"

namespace platform {

// Drains the queue and only appends, so the caller clears the list between frames.
void WindowEvents::poll(std::vector<InputEvent>& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle(e, events);
}

void WindowEvents::handle(const SDL_Event& e, std::vector<InputEvent>& events) {
    switch (e.type) {
        case SDL_QUIT:
            _quit = true;
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window, events);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openGamepad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Here the event's number is an instance id, while for an added pad it is a device
            // index. A pad that was never opened is not found, and nothing is released.
            if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                SDL_GameControllerClose(c);
                _input.releaseGamepad(events);
            }
            break;
        case SDL_KEYDOWN:
            keyDown(e, events);
            break;
        default:
            _input.handle(e, events);
            break;
    }
}

void WindowEvents::windowEvent(const SDL_WindowEvent& w, std::vector<InputEvent>& events) {
    switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising can bring both a minimised and a focus lost event; the flag lets only the
            // first one report.
            if (!_inBackground) {
                _inBackground = true;
                // Releases come before the Background event, so held buttons end before the app
                // pauses. Their key-up may go to another window and never arrive here.
                _input.releaseAll(events);
                events.push_back({InputEvent::Kind::Background, engine::TouchPhase::Began, 0, {}});
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: {
            // Back in front only when the window shows and has the keyboard.
            const Uint32 flags =
                _window ? SDL_GetWindowFlags(_window) : static_cast<Uint32>(SDL_WINDOW_INPUT_FOCUS);
            // A window shown without the keyboard still counts as away, and a later focus event
            // brings it back. With no window set, the flags hold input focus alone, so away is
            // false.
            const bool away = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) ||
                              !(flags & SDL_WINDOW_INPUT_FOCUS);
            if (_inBackground && !away) {
                _inBackground = false;
                events.push_back({InputEvent::Kind::Foreground, engine::TouchPhase::Began, 0, {}});
            }
            _needsRedraw = true;
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            _needsRedraw = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            _needsRedraw = true;
            updateFrameSize();
            break;
        default:
            break;
    }
}

void WindowEvents::keyDown(const SDL_Event& e, std::vector<InputEvent>& events) {
    // A key the player bound to a button is theirs, not a runner shortcut.
    if (_input.isBound(e.key.keysym.sym)) {
        _input.handle(e, events);
        return;
    }
    // The hook is tested first because calling an empty std::function throws.
    if (_keyHook && _keyHook(e.key)) return;
    // Without the repeat test, holding M would flip the sound on and off.
    if (e.key.keysym.sym == SDLK_m && !e.key.repeat) {
        Sound* sound = Sound::getInstance();
        sound->setMuted(!sound->isMuted());
        return;
    }
    _input.handle(e, events);
}

void WindowEvents::openGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // Each pad once, whether it came with the start-up events or was plugged in later.
    if (SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    // The handle is not stored: SDL keeps the open pad, and removal looks it up again by instance
    // id.
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex))
        ENGINE_LOG_INFO("gamepad: %s", SDL_GameControllerName(c));
}

void WindowEvents::updateFrameSize() {
    int pw = 0, ph = 0;
    // With no renderer, or when the size cannot be read, the director keeps its last frame size.
    if (!_renderer || SDL_GetRendererOutputSize(_renderer, &pw, &ph) != 0) return;
    engine::Director::getInstance()->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
}

}  // namespace platform
