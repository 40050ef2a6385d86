#include "game/controls/ControllerLayer.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"

namespace {

constexpr float LEFT_IMAGE_X = 100;          // centre of the left move button
constexpr float MOVE_IMAGE_BOTTOM = 20;      // gap under the move buttons
constexpr float MOVE_IMAGE_GAP = 100;        // from the left centre to the right's left edge
constexpr float LEFT_STRIP_WIDTH = 175;      // touch strip of the left button
constexpr float RIGHT_STRIP_WIDTH = 220;     // touch strip of the right button
constexpr float ACTION_IMAGE_INSET = 100;    // from the window's right edge to its centre
constexpr float ACTION_IMAGE_Y = 80;         // centre height of the action button
constexpr float ACTION_STRIP_EXTRA = 100;    // strip width beyond the image's width
constexpr float STRIP_HEIGHT_FACTOR = 0.5f;  // the strips cover the lower half
constexpr int TOUCH_PRIORITY = 0;

const VirtualButton VIRTUAL_BUTTONS[] = {VirtualButton::Left, VirtualButton::Right,
                                         VirtualButton::Action};

// A point that lies in own and in none of others: the image's centre when it does, else the
// middle of the widest part of own's strip on screen that no other strip covers.
engine::Point pointPressingOnly(engine::Point preferred, const engine::Rect& own,
                                const std::vector<engine::Rect>& others, float winWidth) {
    auto clear = [&](engine::Point p) {
        return own.containsPoint(p) &&
               std::none_of(others.begin(), others.end(),
                            [&](const engine::Rect& r) { return r.containsPoint(p); });
    };
    if (clear(preferred)) return preferred;
    float y = std::clamp(preferred.y, own.getMinY(), own.getMaxY());
    float lo = std::max(own.getMinX(), 0.0f);
    float hi = std::min(own.getMaxX(), winWidth);
    std::vector<std::pair<float, float>> blocked;
    for (const engine::Rect& r : others) {
        if (y >= r.getMinY() && y <= r.getMaxY()) blocked.emplace_back(r.getMinX(), r.getMaxX());
    }
    std::sort(blocked.begin(), blocked.end());
    float bestWidth = 0, bestX = preferred.x, from = lo;
    auto consider = [&](float to) {
        if (to - from > bestWidth) bestWidth = to - from, bestX = (from + to) * 0.5f;
    };
    for (const auto& [start, end] : blocked) {
        consider(std::min(start, hi));
        from = std::max(from, end);
    }
    consider(hi);
    engine::Point p{bestX, y};
    if (!clear(p))
        ENGINE_LOG_ERROR("controller: no spot presses only one button near (%g, %g)", preferred.x,
                         preferred.y);
    return p;
}

// The centre of what image shows, in world points.
engine::Point worldCentre(engine::Sprite* image) {
    engine::Rect box = image->boundingBox();
    engine::Point centre{box.getMidX(), box.getMidY()};
    engine::Node* parent = image->getParent();
    return parent ? parent->convertToWorldSpace(centre) : centre;
}

}  // namespace

ControllerLayer* ControllerLayer::create(engine::SpriteBatchNode* batch,
                                         const engine::Rect& moveRect, bool mirrorLeft,
                                         bool mirrorRight, const engine::Rect& actionRect) {
    return engine::createWith<ControllerLayer>(batch, moveRect, mirrorLeft, mirrorRight,
                                               actionRect);
}

bool ControllerLayer::init(engine::SpriteBatchNode* batch, const engine::Rect& moveRect,
                           bool mirrorLeft, bool mirrorRight, const engine::Rect& actionRect) {
    if (!Layer::init() || !batch || !batch->getTexture()) return false;
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchPriority(TOUCH_PRIORITY);
    engine::Texture2D* texture = batch->getTexture();
    engine::Size win = engine::Director::getInstance()->getWinSize();
    float stripHeight = win.height * STRIP_HEIGHT_FACTOR;

    engine::Sprite* left = engine::Sprite::createWithTexture(texture, moveRect);
    engine::Sprite* right = engine::Sprite::createWithTexture(texture, moveRect);
    engine::Sprite* action = engine::Sprite::createWithTexture(texture, actionRect);
    _moveButton = MoveButtonNode::create();
    _actionButton = ActionButtonNode::create();
    if (!left || !right || !action || !_moveButton || !_actionButton) return false;

    addChild(_moveButton);
    left->setFlipX(mirrorLeft);
    left->setPosition(
        CCPScaleUtil::xWithScale(LEFT_IMAGE_X),
        left->getContentSize().height * 0.5f + CCPScaleUtil::yWithScale(MOVE_IMAGE_BOTTOM));
    _moveButton->setSpriteL(left, batch);
    right->setFlipX(mirrorRight);
    right->setPosition(left->getPositionX() + right->getContentSize().width * 0.5f +
                           CCPScaleUtil::xWithScale(MOVE_IMAGE_GAP),
                       left->getPositionY());
    _moveButton->setSpriteR(right, batch);
    _moveButton->setOnTouchDelegate(this);
    _moveButton->setTouchRectL(
        engine::Rect(0, 0, CCPScaleUtil::xWithScale(LEFT_STRIP_WIDTH), stripHeight));
    const engine::Rect& l = _moveButton->touchRectL();
    _moveButton->setTouchRectR(engine::Rect(l.origin.x + l.size.width, l.origin.y,
                                            CCPScaleUtil::xWithScale(RIGHT_STRIP_WIDTH),
                                            stripHeight));

    addChild(_actionButton);
    action->setPosition(win.width - CCPScaleUtil::xWithScale(ACTION_IMAGE_INSET),
                        CCPScaleUtil::yWithScale(ACTION_IMAGE_Y));
    _actionButton->setSprite(action, batch);
    _actionButton->setOnTouchDelegate(this);
    engine::Rect box = action->boundingBox();
    _actionButton->setTouchRect(
        engine::Rect(box.origin.x, 0, box.size.width + CCPScaleUtil::xWithScale(ACTION_STRIP_EXTRA),
                     stripHeight));
    return true;
}

void ControllerLayer::setIsTouchable(bool touchable) {
    setTouchEnabled(touchable);
    // Ends we will no longer hear about must not keep a button held.
    if (!touchable) _touchesDown.clear();
}

bool ControllerLayer::isActive(ButtonKind kind) const {
    switch (kind) {
        case BUTTON_LEFT:
            return _moveButton->isLeftPressed();
        case BUTTON_RIGHT:
            return _moveButton->isRightPressed();
        case BUTTON_ACTION:
            return _actionButton->isPressed();
    }
    return false;
}

void ControllerLayer::update(float dt) {
    _moveButton->update(dt);
    _actionButton->update(dt);
}

void ControllerLayer::rememberTouches(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        bool known = std::any_of(_touchesDown.begin(), _touchesDown.end(),
                                 [&](const auto& t) { return t->getId() == touch->getId(); });
        if (!known) _touchesDown.emplace_back(touch);
    }
}

void ControllerLayer::forgetTouches(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        _touchesDown.erase(
            std::remove_if(_touchesDown.begin(), _touchesDown.end(),
                           [&](const auto& t) { return t->getId() == touch->getId(); }),
            _touchesDown.end());
    }
}

const engine::TouchSet& ControllerLayer::fingerDown(int touchId) {
    _downList.clear();
    for (const auto& t : _touchesDown) {
        if (t->getId() == touchId) _downList.push_back(t.get());
    }
    return _downList;
}

void ControllerLayer::releaseUnheldButtons() {
    // Each held button is judged by the finger that holds it: another finger resting in a
    // strip (it did not press, the button was held already) must not keep it held.
    _moveButton->forceInActiveIfNotContainsPoint(fingerDown(_moveButton->touchId()), true);
    _actionButton->forceInActiveIfNotContainsPoint(fingerDown(_actionButton->touchId()), true);
}

void ControllerLayer::onTouchesBegan(const engine::TouchSet& touches) {
    rememberTouches(touches);
    _moveButton->onTouchesBegan(touches);
    _actionButton->onTouchesBegan(touches);
}

void ControllerLayer::onTouchesMoved(const engine::TouchSet& touches) {
    rememberTouches(touches);
    _moveButton->onTouchesMoved(touches);
    _actionButton->onTouchesMoved(touches);
    // Every held button is judged, not just those of the fingers that moved: each finger's
    // moves arrive on their own, and a finger on the other button must not release this one.
    releaseUnheldButtons();
}

void ControllerLayer::onTouchesEnded(const engine::TouchSet& touches) {
    _moveButton->onTouchesEnded(touches);
    _actionButton->onTouchesEnded(touches);
    forgetTouches(touches);
    // A finger lifted outside the strips: without this the button would stay held with
    // nothing left on it.
    releaseUnheldButtons();
}

void ControllerLayer::onTouchesCancelled(const engine::TouchSet& touches) {
    forgetTouches(touches);
    releaseUnheldButtons();
}

void ControllerLayer::onTouchMoveButton(TouchStatus status, MoveButtonNode* node,
                                        MoveButtonLeftOrRight side) {
    if (!_delegate || node != _moveButton.get()) return;
    if (side != MOVE_LEFT && side != MOVE_RIGHT) return;
    _delegate->onControllerTouch(status, static_cast<ButtonKind>(side));
}

void ControllerLayer::onTouchActionButton(TouchStatus status, ActionButtonNode* node) {
    (void)node;
    if (_delegate) _delegate->onControllerTouch(status, BUTTON_ACTION);
}

void ControllerLayer::registerVirtualButtons() {
    float winWidth = engine::Director::getInstance()->getWinSize().width;
    const engine::Rect& l = _moveButton->touchRectL();
    const engine::Rect& r = _moveButton->touchRectR();
    const engine::Rect& a = _actionButton->touchRect();
    _centres[0] = pointPressingOnly(worldCentre(_moveButton->spriteL()), l, {r, a}, winWidth);
    _centres[1] = pointPressingOnly(worldCentre(_moveButton->spriteR()), r, {l, a}, winWidth);
    _centres[2] = pointPressingOnly(worldCentre(_actionButton->sprite()), a, {l, r}, winWidth);
    for (size_t i = 0; i < std::size(VIRTUAL_BUTTONS); ++i)
        VirtualButtons::shared().setCentre(VIRTUAL_BUTTONS[i], *_centres[i]);
}

void ControllerLayer::clearVirtualButtons() {
    VirtualButtons& buttons = VirtualButtons::shared();
    for (size_t i = 0; i < std::size(VIRTUAL_BUTTONS); ++i) {
        if (_centres[i] && buttons.centre(VIRTUAL_BUTTONS[i]) == _centres[i])
            buttons.clear(VIRTUAL_BUTTONS[i]);
        _centres[i].reset();
    }
}

void ControllerLayer::onEnter() {
    Layer::onEnter();
    registerVirtualButtons();
}

void ControllerLayer::onExit() {
    clearVirtualButtons();
    _touchesDown.clear();
    Layer::onExit();
}
