#pragma once

// What happened to a button. Value 2 is never sent; the numbers are kept as they are.
enum TouchStatus {
    TOUCH_BEGAN = 0,  // the button became pressed
    TOUCH_MOVED = 1,  // a touch moved while the button stays pressed
    TOUCH_ENDED = 3,  // the button was released
};

// Which on-screen button.
enum ButtonKind {
    BUTTON_LEFT = 0,
    BUTTON_RIGHT = 1,
    BUTTON_ACTION = 2,
};

// The side of the move-button pair; the same numbers as the first two ButtonKind values.
enum MoveButtonLeftOrRight {
    MOVE_LEFT = 0,
    MOVE_RIGHT = 1,
};

// Receives every controller event (the game scene).
class ControllerTouchDelegate {
  public:
    virtual ~ControllerTouchDelegate() = default;
    virtual void onControllerTouch(TouchStatus status, ButtonKind kind) = 0;
};
