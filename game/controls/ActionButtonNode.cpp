/*
 * Turns touches inside one rectangle into a pressed flag and reports the changes to a delegate. A
 * press records the id of its touch, by which ControllerLayer looks up the finger that holds the
 * button. The touch handlers change only this state; the images follow at the next update().
 */
#include "game/controls/ActionButtonNode.h"

#include "engine/core/Director.h"

namespace {

const engine::Color3B PRESSED_COLOR{153, 153, 153};
constexpr int NO_TOUCH_ID = -1;

}  // namespace

void ActionButtonNode::setSprite(engine::Sprite* sprite, engine::SpriteBatchNode* batch) {
    _image = sprite;
    _pressed = nullptr;
    if (!sprite) return;
    // The twin is a tinted copy cut from the same texture rectangle. Position and flips are copied
    // once, here, so the sprite must be placed and mirrored before this call.
    _pressed = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    if (_pressed) {
        _pressed->setPosition(sprite->getPosition());
        _pressed->setColor(PRESSED_COLOR);
        _pressed->setVisible(false);
        _pressed->setFlipX(sprite->isFlipX());
        _pressed->setFlipY(sprite->isFlipY());
    }
    if (batch) {
        batch->addChild(sprite);
        if (_pressed) batch->addChild(_pressed);
    }
}

void ActionButtonNode::reset() {
    _isPressed = false;
    _touchId = NO_TOUCH_ID;
}

engine::Touch* ActionButtonNode::firstInside(const engine::TouchSet& touches) const {
    for (engine::Touch* touch : touches) {
        if (_touchRect.containsPoint(touch->getLocation())) return touch;
    }
    return nullptr;
}

void ActionButtonNode::report(TouchStatus status) {
    if (_delegate) _delegate->onTouchActionButton(status, this);
}

void ActionButtonNode::onTouchesBegan(const engine::TouchSet& touches) {
    if (_isPressed) return;
    if (engine::Touch* touch = firstInside(touches)) {
        _isPressed = true;
        _touchId = touch->getId();
        report(TOUCH_BEGAN);
    }
}

void ActionButtonNode::onTouchesMoved(const engine::TouchSet& touches) {
    engine::Touch* touch = firstInside(touches);
    if (!touch) return;
    // Another finger moving inside also reports TOUCH_MOVED, but the id stays that of the finger
    // that pressed.
    if (_isPressed) {
        report(TOUCH_MOVED);
    } else {
        _isPressed = true;
        _touchId = touch->getId();
        report(TOUCH_BEGAN);
    }
}

void ActionButtonNode::onTouchesEnded(const engine::TouchSet& touches) {
    // Any touch lifted in the strip releases the button, whichever finger pressed it; a
    // release is only reported for a button that was pressed.
    if (_isPressed && firstInside(touches)) {
        // The state is cleared before the report, so a delegate that asks isPressed() already gets
        // false.
        reset();
        report(TOUCH_ENDED);
    }
}

void ActionButtonNode::forceInActiveIfNotContainsPoint(const engine::TouchSet& touches, bool keep) {
    if (!_isPressed) return;
    // An empty set finds nothing, so the button is released even with keep set.
    if (keep && firstInside(touches)) return;
    reset();
    report(TOUCH_ENDED);
}

void ActionButtonNode::update(float dt) {
    (void)dt;
    if (_image) _image->setVisible(!_isPressed);
    if (_pressed) _pressed->setVisible(_isPressed);
}
