#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Touch.h"
#include "engine/core/VirtualButtons.h"

namespace desktop {

// One input event as the engine sees it: a touch in design points, or the back key.
struct InputEvent {
    enum class Kind : uint8_t { Touch, Back } kind = Kind::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Point location;
};

// Turns SDL's mouse, touch, keyboard and gamepad events into touches and the back key. Keys
// and gamepad buttons press the on-screen buttons by touching their centres.
class InputMapper final {
  public:
    // Touch ids: the mouse, then real fingers; virtual buttons use their own range.
    static constexpr int MOUSE_TOUCH_ID = 1;
    static constexpr int FINGER_TOUCH_BASE = 100;
    static constexpr int BUTTON_TOUCH_BASE = 10000;
    // The autoplayer's taps on the screens' buttons.
    static constexpr int AUTOPLAY_TOUCH_ID = 20000;
    // Stick travel (of 32767) that counts as a press.
    static constexpr int STICK_DEAD_ZONE = 12000;

    // Maps one SDL event (already in logical pixels for mouse events) into out.
    void handle(const SDL_Event& event, std::vector<InputEvent>& out);
    // Holds or lets go of an on-screen button for a non-physical source (the autoplayer).
    void setHeld(engine::VirtualButton b, bool held, std::vector<InputEvent>& out) {
        if (held)
            press(b, SOURCE_AUTO, out);
        else
            unpress(b, SOURCE_AUTO, out);
    }
    // Releases whatever is held (focus lost).
    void releaseAll(std::vector<InputEvent>& out);

    // Design-space point of a logical pixel position (y down) of a design-sized view.
    static engine::Point logicalToDesign(float x, float y);

  private:
    // A button can be held by several sources at once (key and stick); it is released when
    // the last one lets go.
    enum Source : uint8_t {
        SOURCE_KEY_A = 1,
        SOURCE_KEY_B = 2,
        SOURCE_PAD = 4,
        SOURCE_STICK = 8,
        SOURCE_AUTO = 16
    };
    void press(engine::VirtualButton b, uint8_t source, std::vector<InputEvent>& out);
    void unpress(engine::VirtualButton b, uint8_t source, std::vector<InputEvent>& out);
    int fingerTouchId(SDL_FingerID finger);

    uint8_t _held[engine::VIRTUAL_BUTTON_COUNT] = {};
    engine::Point _pressedAt[engine::VIRTUAL_BUTTON_COUNT];
    bool _mouseDown = false;
    std::vector<SDL_FingerID> _fingers;
};

// Hands events to the director's touch and key dispatchers.
void dispatchInput(const std::vector<InputEvent>& events);

}  // namespace desktop
