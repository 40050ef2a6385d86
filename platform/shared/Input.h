#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Touch.h"
#include "game/controls/VirtualButtons.h"

namespace engine {
class ApplicationDelegate;
class Settings;
}  // namespace engine

namespace platform {

// Which keys press which on-screen button, or the back key. Each command has a few slots; a
// slot holds an SDL keycode (a letter's is its lower-case ASCII code) or 0 for none. Saved as
// "key.<command>.<slot>" in the settings file (see the README).
struct KeyBindings {
    enum Command : uint8_t { LEFT, RIGHT, ACTION, BACK, COMMAND_COUNT };
    static constexpr int SLOTS = 4;
    // Settings names of the commands ("left", "right", "action", "back").
    static const char* commandName(Command c);
    // The settings key of one slot, e.g. "key.left.1" (slots count from 1 there).
    static std::string settingsKey(Command c, int slot);

    // Arrows or A/D move, Space, Up, W or Z beam, Esc or Backspace go back.
    static KeyBindings defaults();
    // The defaults with every "key.*" setting in the store put over them.
    static KeyBindings fromSettings(const engine::Settings& settings);

    // The command and slot a key is bound to, if any (the first match).
    struct Binding {
        Command command;
        int slot;
    };
    std::optional<Binding> find(SDL_Keycode key) const;

    std::array<std::array<SDL_Keycode, SLOTS>, COMMAND_COUNT> keys{};
};

// One input event as the engine sees it: a touch in design points, the back key, or the app
// going to the background (focus lost, minimised) and coming back. The last two are input too,
// so a recording replays a pause in the background where it happened.
struct InputEvent {
    enum class Kind : uint8_t { Touch, Back, Background, Foreground } kind = Kind::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Point location;
};

// Turns SDL's mouse, touch, keyboard and gamepad events into touches and the back key. Keys
// and gamepad buttons press the on-screen buttons by touching their centres. Directions roll:
// of the held directions the latest pressed is the one touched, and letting it go falls back to
// the other if that is still held (whatever holds them: keys, d-pad, stick or the autoplayer).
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

    explicit InputMapper(KeyBindings bindings = KeyBindings::defaults()) : _keys(bindings) {}

    // Maps one SDL event (already in logical pixels for mouse events) into out.
    void handle(const SDL_Event& event, std::vector<InputEvent>& out);
    // Whether a key is bound to a button or the back key (the runner's own keys yield to it).
    bool isBound(SDL_Keycode key) const { return _keys.find(key).has_value(); }
    // Holds or lets go of an on-screen button for a non-physical source (the autoplayer).
    void setHeld(VirtualButton b, bool held, std::vector<InputEvent>& out) {
        if (held)
            press(b, SOURCE_AUTO, out);
        else
            unpress(b, SOURCE_AUTO, out);
    }
    // Releases whatever is held (focus lost).
    void releaseAll(std::vector<InputEvent>& out);
    // Lets go of what the gamepads hold (one was unplugged).
    void releaseGamepad(std::vector<InputEvent>& out);

    // Design-space point of a logical pixel position (y down) of a design-sized view.
    static engine::Point logicalToDesign(float x, float y);

  private:
    // A button can be held by several sources at once (two keys and the stick); it is released
    // when the last one lets go. Bits 0 to SLOTS-1 are the key slots.
    enum Source : uint8_t {
        SOURCE_PAD = 1 << KeyBindings::SLOTS,
        SOURCE_STICK = SOURCE_PAD << 1,
        SOURCE_AUTO = SOURCE_STICK << 1
    };
    static_assert(SOURCE_AUTO <= 0x80, "sources must fit one byte");
    void press(VirtualButton b, uint8_t source, std::vector<InputEvent>& out);
    void unpress(VirtualButton b, uint8_t source, std::vector<InputEvent>& out);
    // Touches the move button that should be down now, and lets go of the one that should not.
    void settleMove(std::vector<InputEvent>& out);
    bool touchCentre(VirtualButton b, std::vector<InputEvent>& out);
    void endTouch(VirtualButton b, std::vector<InputEvent>& out);
    int fingerTouchId(SDL_FingerID finger);

    KeyBindings _keys;
    uint8_t _held[VIRTUAL_BUTTON_COUNT] = {};
    bool _touched[VIRTUAL_BUTTON_COUNT] = {};
    // When each direction was last pressed, counted in presses; the latest held one wins.
    uint64_t _pressedOrder[VIRTUAL_BUTTON_COUNT] = {};
    uint64_t _presses = 0;
    engine::Point _pressedAt[VIRTUAL_BUTTON_COUNT];
    bool _mouseDown = false;
    std::vector<SDL_FingerID> _fingers;
};

// Hands events to the director's touch and key dispatchers, and background changes to app.
void dispatchInput(const std::vector<InputEvent>& events, engine::ApplicationDelegate* app);

}  // namespace platform
