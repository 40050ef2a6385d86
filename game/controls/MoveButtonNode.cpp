/*
 * Keeps two touch strips as one pair with at most one side pressed, and reports each change of
 * side to a delegate. Presses and moves go through press(), which records the touch so that
 * ControllerLayer can later ask whether that finger still holds the pair. Touch handlers change
 * only the state, and update() brings the images in line with it.
 */
#include "game/controls/MoveButtonNode.h"

#include "engine/core/Director.h"

namespace {

const engine::Color3B PRESSED_COLOR{153, 153, 153};
const engine::Point NO_TOUCH_LOCATION{-1, -1};
constexpr int NO_TOUCH_ID = -1;

}  // namespace

void MoveButtonNode::keepSprite(engine::Sprite* sprite, engine::SpriteBatchNode* batch,
                                engine::RefPtr<engine::Sprite>& image,
                                engine::RefPtr<engine::Sprite>& pressed) {
    image = sprite;
    pressed = nullptr;
    if (!sprite) return;
    pressed = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    if (pressed) {
        pressed->setPosition(sprite->getPosition());
        pressed->setColor(PRESSED_COLOR);
        pressed->setVisible(false);
        pressed->setFlipX(sprite->isFlipX());
        pressed->setFlipY(sprite->isFlipY());
    }
    if (batch) {
        batch->addChild(sprite);
        if (pressed) batch->addChild(pressed);
    }
}

void MoveButtonNode::setSpriteL(engine::Sprite* sprite, engine::SpriteBatchNode* batch) {
    keepSprite(sprite, batch, _imageL, _pressedL);
}

void MoveButtonNode::setSpriteR(engine::Sprite* sprite, engine::SpriteBatchNode* batch) {
    keepSprite(sprite, batch, _imageR, _pressedR);
}

void MoveButtonNode::reset() {
    _leftPressed = _rightPressed = false;
    _touchLocation = NO_TOUCH_LOCATION;
    _touchId = NO_TOUCH_ID;
}

bool MoveButtonNode::isInside(const engine::Point& p) const {
    return _touchRectL.containsPoint(p) || _touchRectR.containsPoint(p);
}

void MoveButtonNode::press(MoveButtonLeftOrRight side, engine::Touch* touch) {
    // Both flags are set from the one side, so pressing a side clears the other. Reporting is left
    // to the caller.
    _leftPressed = side == MOVE_LEFT;
    _rightPressed = side == MOVE_RIGHT;
    _touchLocation = touch->getLocation();
    _touchId = touch->getId();
}

void MoveButtonNode::report(TouchStatus status, MoveButtonLeftOrRight side) {
    if (_delegate) _delegate->onTouchMoveButton(status, this, side);
}

void MoveButtonNode::onTouchesBegan(const engine::TouchSet& touches) {
    if (_leftPressed || _rightPressed) return;
    // Checked once: a later touch of the same set may still switch sides.
    for (engine::Touch* touch : touches) {
        engine::Point p = touch->getLocation();
        // Left is tested first, so a point in both rectangles counts as left.
        if (_touchRectL.containsPoint(p)) {
            press(MOVE_LEFT, touch);
            report(TOUCH_BEGAN, MOVE_LEFT);
        } else if (_touchRectR.containsPoint(p)) {
            press(MOVE_RIGHT, touch);
            report(TOUCH_BEGAN, MOVE_RIGHT);
        }
    }
}

// A touch outside both strips changes nothing here; ControllerLayer releases the pair afterwards
// through forceInActiveIfNotContainsPoint().
void MoveButtonNode::onTouchesMoved(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        engine::Point p = touch->getLocation();
        if (_touchRectL.containsPoint(p)) {
            if (_rightPressed) {
                // The old side ends before the new one begins: a finger sliding from right to left
                // gives TOUCH_ENDED for right, then TOUCH_BEGAN for left.
                _rightPressed = false;
                report(TOUCH_ENDED, MOVE_RIGHT);
            }
            if (_leftPressed) {
                // The recorded id and location stay those of the press; moves within the side do
                // not refresh them.
                report(TOUCH_MOVED, MOVE_LEFT);
            } else {
                press(MOVE_LEFT, touch);
                report(TOUCH_BEGAN, MOVE_LEFT);
            }
        } else if (_touchRectR.containsPoint(p)) {
            // A finger moving in this strip takes the pair over even while another holds the left,
            // and its id replaces the old one.
            if (_leftPressed) {
                _leftPressed = false;
                report(TOUCH_ENDED, MOVE_LEFT);
            }
            if (_rightPressed) {
                report(TOUCH_MOVED, MOVE_RIGHT);
            } else {
                press(MOVE_RIGHT, touch);
                report(TOUCH_BEGAN, MOVE_RIGHT);
            }
        }
    }
}

void MoveButtonNode::onTouchesEnded(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        if (!isInside(touch->getLocation())) continue;
        // Buttons go by rectangle, not by finger: any touch lifted in a strip releases the
        // pair. A release is only reported for a side that was pressed.
        if (!_leftPressed && !_rightPressed) continue;
        // Read before reset(), which clears both flags. At most one side is pressed, so not right
        // means left.
        MoveButtonLeftOrRight side = _rightPressed ? MOVE_RIGHT : MOVE_LEFT;
        reset();
        report(TOUCH_ENDED, side);
    }
}

void MoveButtonNode::forceInActiveIfNotContainsPoint(const engine::TouchSet& touches, bool keep) {
    if (!_leftPressed && !_rightPressed) return;
    if (keep) {
        // An empty set has no touch to keep the side, so it is released, as when the holding
        // finger is no longer down.
        for (engine::Touch* touch : touches) {
            if (isInside(touch->getLocation())) return;
        }
    }
    MoveButtonLeftOrRight side = _rightPressed ? MOVE_RIGHT : MOVE_LEFT;
    reset();
    report(TOUCH_ENDED, side);
}

void MoveButtonNode::update(float dt) {
    (void)dt;
    // Visibility follows the flags as they stand now, so a press and release between two updates
    // never shows.
    if (_imageL) _imageL->setVisible(!_leftPressed);
    if (_pressedL) _pressedL->setVisible(_leftPressed);
    if (_imageR) _imageR->setVisible(!_rightPressed);
    if (_pressedR) _pressedR->setVisible(_rightPressed);
}
