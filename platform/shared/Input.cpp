/*
 * Turns mouse, finger, keyboard and gamepad events into one stream of touches and Back presses,
 * and feeds that stream to the game. InputMapper::handle() appends to a caller's list and
 * dispatchInput() plays such a list in order. Keys, pad buttons and the stick go through press()
 * and unpress(), which track who holds each virtual button as bits in _held and put a touch on the
 * button's centre; settleMove() sees to it that left and right never hold a touch at the same
 * time. Key lookups go through KeyBindings, whose slot number also picks the bit for the key.
 */
#include "platform/shared/Input.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Keypad.h"
#include "engine/storage/Settings.h"

namespace platform {

using engine::TouchPhase;

engine::Point InputMapper::logicalToDesign(float x, float y) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // SDL counts y down from the top, the design area up from the bottom: with a height of 480, y
    // = 100 becomes 380.
    return {x, win.height - y};
}

int InputMapper::fingerTouchId(SDL_FingerID finger) {
    auto it = std::find(_fingers.begin(), _fingers.end(), finger);
    if (it == _fingers.end()) {
        // Reuse a freed slot so ids stay small.
        auto freeSlot = std::find(_fingers.begin(), _fingers.end(), SDL_FingerID(-1));
        // A slot keeps its number while its finger is down, so slots are marked free instead of
        // erased. After fingers in slots 0, 1 and 2, lifting the second lets the next one take
        // slot 1 while the third keeps its id.
        if (freeSlot != _fingers.end()) {
            *freeSlot = finger;
            it = freeSlot;
        } else {
            _fingers.push_back(finger);
            it = _fingers.end() - 1;
        }
    }
    return FINGER_TOUCH_BASE + static_cast<int>(it - _fingers.begin());
}

const char* KeyBindings::commandName(Command c) {
    switch (c) {
        case LEFT:
            return "left";
        case RIGHT:
            return "right";
        case ACTION:
            return "action";
        case BACK:
        case COMMAND_COUNT:
            break;
    }
    return "back";
}

std::string KeyBindings::settingsKey(Command c, int slot) {
    // Slots count from 1 in the settings: LEFT with slot 0 gives "key.left.1". Saved bindings are
    // found by this text, so changing it would lose them.
    return std::string("key.") + commandName(c) + "." + std::to_string(slot + 1);
}

KeyBindings KeyBindings::defaults() {
    KeyBindings b;
    // A 0 marks an empty slot; it equals SDLK_UNKNOWN, which find() turns away.
    b.keys[LEFT] = {SDLK_LEFT, SDLK_a, 0, 0};
    b.keys[RIGHT] = {SDLK_RIGHT, SDLK_d, 0, 0};
    b.keys[ACTION] = {SDLK_SPACE, SDLK_UP, SDLK_w, SDLK_z};
    b.keys[BACK] = {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, 0};
    return b;
}

KeyBindings KeyBindings::fromSettings(const engine::Settings& settings) {
    KeyBindings b = defaults();
    for (int c = 0; c < COMMAND_COUNT; ++c) {
        for (int slot = 0; slot < SLOTS; ++slot) {
            SDL_Keycode& key = b.keys[static_cast<size_t>(c)][static_cast<size_t>(slot)];
            key = settings.getInteger(settingsKey(static_cast<Command>(c), slot), key);
        }
    }
    return b;
}

std::optional<KeyBindings::Binding> KeyBindings::find(SDL_Keycode key) const {
    if (key == SDLK_UNKNOWN) return std::nullopt;
    // A key bound twice belongs to the first match, by command and then by slot.
    for (int c = 0; c < COMMAND_COUNT; ++c) {
        const auto& slots = keys[static_cast<size_t>(c)];
        for (int slot = 0; slot < SLOTS; ++slot) {
            if (slots[static_cast<size_t>(slot)] == key)
                return Binding{static_cast<Command>(c), slot};
        }
    }
    return std::nullopt;
}

bool InputMapper::touchCentre(VirtualButton b, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    auto centre = VirtualButtons::shared().centre(b);
    if (!centre) return false;
    // Remembered so that endTouch() lifts at the point where the touch began, even if the button
    // has moved since.
    _pressedAt[i] = *centre;
    _touched[i] = true;
    out.push_back({InputEvent::Kind::Touch, TouchPhase::Began,
                   BUTTON_TOUCH_BASE + static_cast<int>(i), *centre});
    return true;
}

void InputMapper::endTouch(VirtualButton b, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    if (!_touched[i]) return;
    _touched[i] = false;
    out.push_back({InputEvent::Kind::Touch, TouchPhase::Ended,
                   BUTTON_TOUCH_BASE + static_cast<int>(i), _pressedAt[i]});
}

void InputMapper::settleMove(std::vector<InputEvent>& out) {
    const size_t l = static_cast<size_t>(VirtualButton::Left);
    const size_t r = static_cast<size_t>(VirtualButton::Right);
    // The held direction pressed last wins. Hold Left (order 1), then Right (2): Left's touch ends
    // and Right's begins; letting go of Right brings Left back. If the wanted button is not on
    // screen, its hold is cleared and the other side gets a try, so the loop runs at most three
    // times.
    for (;;) {
        std::optional<VirtualButton> want;
        if (_held[l] && (!_held[r] || _pressedOrder[l] > _pressedOrder[r]))
            want = VirtualButton::Left;
        else if (_held[r])
            want = VirtualButton::Right;
        // The move pair follows one touch: let go of the old side before touching the new one.
        for (VirtualButton b : {VirtualButton::Left, VirtualButton::Right}) {
            if (want != b) endTouch(b, out);
        }
        if (!want || _touched[static_cast<size_t>(*want)]) return;
        if (touchCentre(*want, out)) return;
        _held[static_cast<size_t>(*want)] = 0;  // nothing on screen to press
    }
}

void InputMapper::press(VirtualButton b, uint8_t source, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    // The stick can send many events while pushed; only the first from each source counts.
    if (_held[i] & source) return;
    bool wasHeld = _held[i] != 0;
    _held[i] |= source;
    if (b == VirtualButton::Action) {
        if (!wasHeld && !touchCentre(b, out)) _held[i] = 0;  // nothing on screen to press
        return;
    }
    // A second key on a held direction still makes it the latest.
    _pressedOrder[i] = ++_presses;
    settleMove(out);
}

void InputMapper::unpress(VirtualButton b, uint8_t source, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    if (!(_held[i] & source)) return;
    // Only the last source to let go lifts the button. With slots 0 and 1 both down on one
    // direction _held is 3; releasing slot 0 leaves 2 and nothing is sent.
    _held[i] &= static_cast<uint8_t>(~source);
    if (_held[i]) return;
    if (b == VirtualButton::Action)
        endTouch(b, out);
    else
        settleMove(out);
}

void InputMapper::releaseAll(std::vector<InputEvent>& out) {
    for (int i = 0; i < VIRTUAL_BUTTON_COUNT; ++i) {
        // Ends touches directly rather than through unpress(), whose settleMove() could press the
        // opposite direction again. Release events that arrive later find no bit, no _mouseDown
        // and no finger slot, and so send nothing.
        _held[i] = 0;
        endTouch(static_cast<VirtualButton>(i), out);
    }
    if (_mouseDown) {
        _mouseDown = false;
        out.push_back({InputEvent::Kind::Touch, TouchPhase::Cancelled, MOUSE_TOUCH_ID, {}});
    }
    for (size_t i = 0; i < _fingers.size(); ++i) {
        if (_fingers[i] != SDL_FingerID(-1)) {
            out.push_back({InputEvent::Kind::Touch,
                           TouchPhase::Cancelled,
                           FINGER_TOUCH_BASE + static_cast<int>(i),
                           {}});
            _fingers[i] = SDL_FingerID(-1);
        }
    }
}

void InputMapper::releaseGamepad(std::vector<InputEvent>& out) {
    // Takes only the pad's and the stick's bits, so a button also held on the keyboard stays down.
    for (int i = 0; i < VIRTUAL_BUTTON_COUNT; ++i)
        unpress(static_cast<VirtualButton>(i), SOURCE_PAD | SOURCE_STICK, out);
}

void InputMapper::handle(const SDL_Event& e, std::vector<InputEvent>& out) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report touches as mouse events under SDL_TOUCH_MOUSEID; they are
            // skipped because the finger events already cover them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            _mouseDown = true;
            out.push_back(
                {InputEvent::Kind::Touch, TouchPhase::Began, MOUSE_TOUCH_ID,
                 logicalToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            out.push_back(
                {InputEvent::Kind::Touch, TouchPhase::Moved, MOUSE_TOUCH_ID,
                 logicalToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !_mouseDown)
                break;
            _mouseDown = false;
            out.push_back(
                {InputEvent::Kind::Touch, TouchPhase::Ended, MOUSE_TOUCH_ID,
                 logicalToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the letterboxed design area.
            engine::Point p{e.tfinger.x * win.width, (1.0f - e.tfinger.y) * win.height};
            bool known =
                std::find(_fingers.begin(), _fingers.end(), e.tfinger.fingerId) != _fingers.end();
            // Moves and lifts of a finger with no slot, for instance after releaseAll(), are
            // dropped; fingerTouchId() would otherwise give it a slot and a touch that never began
            // would be sent.
            if (e.type != SDL_FINGERDOWN && !known) break;
            int id = fingerTouchId(e.tfinger.fingerId);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            out.push_back({InputEvent::Kind::Touch, phase, id, p});
            if (e.type == SDL_FINGERUP)
                _fingers[static_cast<size_t>(id - FINGER_TOUCH_BASE)] = SDL_FingerID(-1);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // press() would ignore repeats anyway, but a held Back key would send Back over and
            // over.
            if (e.key.repeat) break;
            auto bound = _keys.find(e.key.keysym.sym);
            if (!bound) break;
            bool down = e.type == SDL_KEYDOWN;
            if (bound->command == KeyBindings::BACK) {
                // Back is no touch: the phase, id and point are fillers that dispatchInput() does
                // not read for it.
                if (down) out.push_back({InputEvent::Kind::Back, TouchPhase::Began, 0, {}});
                break;
            }
            // Indexed by command, so the order must match LEFT, RIGHT and ACTION; BACK has already
            // been dealt with above.
            static constexpr VirtualButton BUTTON_OF[] = {VirtualButton::Left, VirtualButton::Right,
                                                          VirtualButton::Action};
            VirtualButton b = BUTTON_OF[bound->command];
            // Each key slot has its own bit, slot 2 giving 4, and SOURCE_PAD and SOURCE_STICK have
            // to stay clear of these.
            uint8_t source = static_cast<uint8_t>(1u << bound->slot);
            if (down)
                press(b, source, out);
            else
                unpress(b, source, out);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            auto act = [&](VirtualButton b) {
                if (down)
                    press(b, SOURCE_PAD, out);
                else
                    unpress(b, SOURCE_PAD, out);
            };
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    act(VirtualButton::Left);
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    act(VirtualButton::Right);
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    act(VirtualButton::Action);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    if (down) out.push_back({InputEvent::Kind::Back, TouchPhase::Began, 0, {}});
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                int v = e.caxis.value;
                // Each motion settles both sides: inside the dead zone, its edges included, both
                // are let go, and a jump from full left to full right releases Left before
                // pressing Right.
                if (v < -STICK_DEAD_ZONE)
                    press(VirtualButton::Left, SOURCE_STICK, out);
                else
                    unpress(VirtualButton::Left, SOURCE_STICK, out);
                if (v > STICK_DEAD_ZONE)
                    press(VirtualButton::Right, SOURCE_STICK, out);
                else
                    unpress(VirtualButton::Right, SOURCE_STICK, out);
            }
            break;
        default:
            break;
    }
}

void dispatchInput(const std::vector<InputEvent>& events, engine::ApplicationDelegate* app) {
    engine::Director* d = engine::Director::getInstance();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Back:
                d->getKeypadDispatcher()->dispatchBack();
                break;
            case InputEvent::Kind::Background:
                // app may be null: the change is then skipped, while Back and touches still reach
                // the director.
                if (app) app->applicationDidEnterBackground();
                break;
            case InputEvent::Kind::Foreground:
                if (app) app->applicationWillEnterForeground();
                break;
            case InputEvent::Kind::Touch:
                d->getTouchDispatcher()->handleTouch(e.phase, e.id, e.location);
                break;
        }
    }
}

}  // namespace platform
