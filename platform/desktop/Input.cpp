/*
 * Turns SDL mouse, finger, keyboard and controller events into the touches and Back presses the
 * engine understands, then hands them to its dispatchers. Keys, pad buttons and the stick act as a
 * finger on an on-screen button, placed at that button's centre. The mapper remembers what is
 * held, so that each touch it ends or moves is one it began. It only appends to the caller's list;
 * dispatching that list is a separate step.
 */
#include "platform/desktop/Input.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Keypad.h"

namespace desktop {

using engine::TouchPhase;

// SDL counts y down from the top and the design area counts it up from the bottom: with a height
// of 480, y = 100 becomes 380. x is passed through, so both must already be in design units.
engine::Point InputMapper::logicalToDesign(float x, float y) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    return {x, win.height - y};
}

// A finger's id is its slot in _fingers plus a base, and it keeps that slot until it lifts, so the
// id is steady through a gesture. If fingers in slots 0 and 1 are down and the first lifts, the
// next new finger gets slot 0.
int InputMapper::fingerTouchId(SDL_FingerID finger) {
    auto it = std::find(_fingers.begin(), _fingers.end(), finger);
    if (it == _fingers.end()) {
        // Reuse a freed slot so ids stay small.
        auto freeSlot = std::find(_fingers.begin(), _fingers.end(), SDL_FingerID(-1));
        if (freeSlot != _fingers.end()) {
            *freeSlot = finger;
            it = freeSlot;
        } else {
            _fingers.push_back(finger);
            // Taken after the push, which may move the vector's storage and invalidate earlier
            // iterators.
            it = _fingers.end() - 1;
        }
    }
    return FINGER_TOUCH_BASE + static_cast<int>(it - _fingers.begin());
}

// _held keeps one bit per source for each button, and only the step from no bits to some begins a
// touch. With the left arrow down, pressing A adds a bit and sends nothing.
void InputMapper::press(VirtualButton b, uint8_t source, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    bool wasHeld = _held[i] != 0;
    _held[i] |= source;
    if (wasHeld) return;
    auto centre = VirtualButtons::shared().centre(b);
    if (!centre) {
        // Forgetting the press keeps the later release from sending an Ended that had no Began. A
        // key must then go down again to count, as repeats are ignored, while the next stick
        // motion past the dead zone tries again.
        _held[i] = 0;  // nothing on screen to press
        return;
    }
    // The release reuses this point, so the touch ends where it began even if the button has since
    // moved or gone.
    _pressedAt[i] = *centre;
    out.push_back({InputEvent::Kind::Touch, TouchPhase::Began,
                   BUTTON_TOUCH_BASE + static_cast<int>(i), *centre});
}

void InputMapper::unpress(VirtualButton b, uint8_t source, std::vector<InputEvent>& out) {
    size_t i = static_cast<size_t>(b);
    // A source that does not hold the button changes nothing. The stick relies on this, as it
    // calls here on every motion that is not a push towards that side.
    if (!(_held[i] & source)) return;
    _held[i] &= static_cast<uint8_t>(~source);
    // Another source still holds the button, so the touch goes on until the last one lets go.
    if (_held[i]) return;
    out.push_back({InputEvent::Kind::Touch, TouchPhase::Ended,
                   BUTTON_TOUCH_BASE + static_cast<int>(i), _pressedAt[i]});
}

// Ends whatever is held and forgets it: buttons with Ended at their pressed point, the mouse and
// fingers with Cancelled. A key, mouse button or finger let go afterwards finds no record and
// sends nothing.
void InputMapper::releaseAll(std::vector<InputEvent>& out) {
    for (int i = 0; i < VIRTUAL_BUTTON_COUNT; ++i) {
        if (_held[i]) {
            _held[i] = 0;
            out.push_back(
                {InputEvent::Kind::Touch, TouchPhase::Ended, BUTTON_TOUCH_BASE + i, _pressedAt[i]});
        }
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
            // The slot is emptied, not erased, since erasing would shift the indexes that the ids
            // are made from.
            _fingers[i] = SDL_FingerID(-1);
        }
    }
}

void InputMapper::handle(const SDL_Event& e, std::vector<InputEvent>& out) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event with this id. The finger cases handle
            // such a touch already, so taking it here would count it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            _mouseDown = true;
            out.push_back(
                {InputEvent::Kind::Touch, TouchPhase::Began, MOUSE_TOUCH_ID,
                 logicalToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            // Motion matters only while the left button is down; a hovering mouse is not a touch.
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
        // SDL's finger y also runs down from the top, so it is flipped before scaling: 0.25 with a
        // height of 480 becomes 360.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the letterboxed design area.
            engine::Point p{e.tfinger.x * win.width, (1.0f - e.tfinger.y) * win.height};
            bool known =
                std::find(_fingers.begin(), _fingers.end(), e.tfinger.fingerId) != _fingers.end();
            // Only a finger going down may claim a slot. A motion or lift from an unknown one,
            // such as a finger still resting after releaseAll(), would otherwise send a touch that
            // never began.
            if (e.type != SDL_FINGERDOWN && !known) break;
            int id = fingerTouchId(e.tfinger.fingerId);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            out.push_back({InputEvent::Kind::Touch, phase, id, p});
            // The slot is freed last, because the Ended event still needs the id made from it.
            if (e.type == SDL_FINGERUP)
                _fingers[static_cast<size_t>(id - FINGER_TOUCH_BASE)] = SDL_FingerID(-1);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The first key-down already began the touch, and Back must fire once per press
            // however long the key is held.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            auto act = [&](VirtualButton b, uint8_t source) {
                if (down)
                    press(b, source, out);
                else
                    unpress(b, source, out);
            };
            switch (e.key.keysym.sym) {
                case SDLK_LEFT:
                    // The arrow and the letter key count as separate sources, so letting go of one
                    // while the other is down keeps the button pressed.
                    act(VirtualButton::Left, SOURCE_KEY_A);
                    break;
                case SDLK_a:
                    act(VirtualButton::Left, SOURCE_KEY_B);
                    break;
                case SDLK_RIGHT:
                    act(VirtualButton::Right, SOURCE_KEY_A);
                    break;
                case SDLK_d:
                    act(VirtualButton::Right, SOURCE_KEY_B);
                    break;
                case SDLK_SPACE:
                case SDLK_UP:
                    act(VirtualButton::Action, SOURCE_KEY_A);
                    break;
                case SDLK_w:
                case SDLK_z:
                    act(VirtualButton::Action, SOURCE_KEY_B);
                    break;
                case SDLK_ESCAPE:
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK:
                    // Back has no release, so only the key going down counts. The phase, id and
                    // point are fillers that dispatchInput() does not read for this kind.
                    if (down) out.push_back({InputEvent::Kind::Back, TouchPhase::Began, 0, {}});
                    break;
                default:
                    break;
            }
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
                // Each motion settles both sides, and a value of exactly plus or minus the dead
                // zone counts as centred. Left comes first, so a jump from full right to full left
                // begins Left before it ends Right, while the opposite jump ends Left first.
                int v = e.caxis.value;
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

// Sends the events on in list order, so a touch's Began reaches the dispatcher before its Moved
// and Ended.
void dispatchInput(const std::vector<InputEvent>& events) {
    engine::Director* d = engine::Director::getInstance();
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Back) {
            d->getKeypadDispatcher()->dispatchBack();
        } else {
            d->getTouchDispatcher()->handleTouch(e.phase, e.id, e.location);
        }
    }
}

}  // namespace desktop
