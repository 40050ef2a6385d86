/*
 * Keeps a node's registration with the touch dispatcher in step with two conditions: the node is
 * on the running scene and its switch is on. Flipping the switch off screen is only remembered and
 * takes effect at onEnter().
 */
#include "game/controls/TouchableButtonNode.h"

#include "engine/core/Director.h"

namespace {

engine::TouchDispatcher* dispatcher() {
    return engine::Director::getInstance()->getTouchDispatcher();
}

}  // namespace

TouchableButtonNode::~TouchableButtonNode() {
    // A button dropped without leaving the scene must not stay a receiver.
    if (engine::Director* d = engine::Director::peekInstance()) {
        d->getTouchDispatcher()->removeReceiver(static_cast<engine::TouchesReceiver*>(this));
    }
}

void TouchableButtonNode::setIsTouchEnable(bool enable) {
    if (_touchEnabled == enable) return;
    _touchEnabled = enable;
    if (!_running) return;
    if (enable) {
        dispatcher()->addStandardReceiver(this, TOUCH_PRIORITY);
    } else {
        dispatcher()->removeReceiver(static_cast<engine::TouchesReceiver*>(this));
    }
}

void TouchableButtonNode::onEnter() {
    if (_touchEnabled) dispatcher()->addStandardReceiver(this, TOUCH_PRIORITY);
    Node::onEnter();
}

void TouchableButtonNode::onExit() {
    // Removed whatever the switch says; the switch keeps its value, so coming back on screen
    // registers again.
    dispatcher()->removeReceiver(static_cast<engine::TouchesReceiver*>(this));
    Node::onExit();
}
