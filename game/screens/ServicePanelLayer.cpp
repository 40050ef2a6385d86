/*
 * Asks the bridge each frame for a waiting request, shows it as a dimmed panel or a short alert,
 * and works the panel's buttons itself. While _panel is set, touches stop here and no further
 * request is taken; while it is null, they pass on to the screen. One finger is followed at a
 * time, with its id in _touch and the button it went down on in _pressed. Letting go over that
 * same button leads to press(), which closes the panel before it acts.
 */
#include "game/screens/ServicePanelLayer.h"

#include <cstring>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/app/CCPScaleUtil.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/ScoreLabel.h"
#include "game/util/CustomActions.h"

namespace {

// Asked before every menu, so an open panel sees each touch first.
constexpr int TOUCH_PRIORITY = -256;
constexpr uint8_t DIM_OPACITY = 127;
constexpr engine::Color3B PRESSED_COLOR{153, 153, 153};
// Layout, design units: the panel a little above the centre, its buttons under it.
constexpr float PANEL_ABOVE_CENTRE = 60;
constexpr float BUTTONS_BELOW_PANEL = 60;
constexpr float BUTTON_SPREAD = 115;
constexpr float OPEN_TIME = 0.15f;  // s
constexpr float OPEN_FROM_SCALE = 0.85f;
constexpr float ALERT_BELOW_TOP = 150;
constexpr float ALERT_FADE = 0.2f;  // s

// Where the rankings panel's numbers sit: x, y from the picture's top (pixels), scale.
struct Slot {
    float x, y, scale;
};
constexpr Slot SCORE_SLOT{240, 168, 0.55f};
constexpr Slot SCORE_DAY_SLOT{240, 216, 0.3f};
constexpr Slot LEVEL_SLOT{240, 298, 1.0f};
constexpr Slot LEVEL_DAY_SLOT{240, 346, 0.3f};

struct AlertPicture {
    const char* method;
    const char* picture;
};
// Matched by exact name in showAlert(); a method that is not listed shows nothing.
constexpr AlertPicture ALERTS[] = {
    {"showAlertLevelUpProperty1", "alert_level_up_1.png"},
    {"showAlertLevelUpProperty2", "alert_level_up_2.png"},
    {"showAlertLevelUpProperty3", "alert_level_up_3.png"},
    {"showAlertErrorLevel", "alert_error_level.png"},
    {"showAlertErrorCoin", "alert_error_coin.png"},
};

// The digit strip has '/' but no '-': days show as 2026/12/24.
std::string slashed(std::string day) {
    for (char& c : day)
        if (c == '-') c = '/';
    return day;
}

}  // namespace

ServicePanelLayer* ServicePanelLayer::_current = nullptr;

bool ServicePanelLayer::init() {
    if (!engine::Layer::init()) return false;
    // In this mode onTouchBegan() answers for each touch separately. Returning true claims the
    // touch and, with swallowing on, keeps it from listeners asked later.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(TOUCH_PRIORITY);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void ServicePanelLayer::onEnter() {
    engine::Layer::onEnter();
    _current = this;
    setKeypadEnabled(true);
    scheduleUpdate();
}

void ServicePanelLayer::onExit() {
    // In a transition the next screen's layer can enter before this one exits; clearing without
    // the test would wipe out the newer pointer.
    if (_current == this) _current = nullptr;
    engine::Layer::onExit();
}

void ServicePanelLayer::update(float dt) {
    (void)dt;
    // A screen on its way out leaves what was asked for to the next one.
    if (_panel || engine::Director::getInstance()->getNextScene()) return;
    // Reached only when a request can be shown, so one that comes while a panel is open waits for
    // the close.
    bridge::PanelRequest request;
    if (bridge::takePanel(request)) show(request);
}

void ServicePanelLayer::show(const bridge::PanelRequest& request) {
    using Kind = bridge::PanelRequest::Kind;
    // An alert leaves _panel null, so the screen keeps its touches and the next request can follow
    // on the next frame.
    if (request.kind == Kind::ALERT) {
        showAlert(request.alert);
        return;
    }
    if (request.kind == Kind::RANKINGS) {
        openPanel("panel_rankings.png");
        auto* picture = static_cast<engine::Sprite*>(_panel->getChildByTag(0));
        float top = picture->getContentSize().height;
        auto put = [&](const char* strip, const std::string& text, const Slot& slot) {
            ScoreLabel* label = ScoreLabel::create(strip);
            if (!label) return;
            label->setString(text);
            label->setScale(slot.scale);
            label->setAnchorPoint({0.5f, 0.5f});
            // Slots measure down from the top but node coordinates run upwards: in a picture 400
            // high, y 168 becomes 232 before scaling.
            label->setPosition(CCPScaleUtil::ccpWithScale(slot.x, top - slot.y));
            picture->addChild(label);
        };
        char score[16];
        // Pads to five digits, 42 giving 00042; snprintf cuts the text to what the buffer holds,
        // 15 characters and the end mark.
        std::snprintf(score, sizeof score, "%05lld", request.bestScore);
        put("number.png", score, SCORE_SLOT);
        put("number.png", slashed(request.bestScoreDate), SCORE_DAY_SLOT);
        put("up_txt_number.png", std::to_string(request.bestLevel), LEVEL_SLOT);
        put("number.png", slashed(request.bestLevelDate), LEVEL_DAY_SLOT);
        addButton("btn_panel_close.png", TAG_CLOSE, 0, 0);
        return;
    }
    if (request.kind == Kind::APPS) {
        openPanel("panel_apps.png");
        addButton("btn_panel_close.png", TAG_CLOSE, 0, 0);
        return;
    }
    // Whatever kind was not handled above ends here, as the review question with its two answers.
    openPanel("panel_review.png");
    addButton("bg_game_clear_yes.png", TAG_YES, -BUTTON_SPREAD, 0);
    addButton("bg_game_clear_no.png", TAG_NO, BUTTON_SPREAD, 0);
}

void ServicePanelLayer::openPanel(const char* picture) {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* dim = engine::LayerColor::create({0, 0, 0, DIM_OPACITY}, win.width, win.height);
    addChild(dim);
    // _panel is the dimming layer and not the picture. Picture and buttons are its children, so
    // removing this one node takes everything away.
    _panel = dim;
    auto* sprite = engine::Sprite::create(picture);
    sprite->setPosition(win.width / 2,
                        win.height / 2 + CCPScaleUtil::yWithScale(PANEL_ABOVE_CENTRE));
    // Tag 0 is how show() and addButton() find the picture again; button tags must differ from it.
    dim->addChild(sprite, 0, 0);
    sprite->setScale(OPEN_FROM_SCALE);
    sprite->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(OPEN_TIME, 1.0f)));
}

void ServicePanelLayer::addButton(const char* picture, int tag, float x, float y) {
    engine::Node* panel = _panel->getChildByTag(0);
    auto* button = engine::Sprite::create(picture);
    // Uses the unscaled content height, because the picture is still growing from 0.85. With the
    // picture at y 500 and 400 high, a scaled gap of 60 puts the buttons at 240, right for its
    // full size.
    float below = panel->getPositionY() - panel->getContentSize().height / 2 -
                  CCPScaleUtil::yWithScale(BUTTONS_BELOW_PANEL);
    button->setPosition(panel->getPositionX() + CCPScaleUtil::xWithScale(x), below + y);
    // Added beside the picture and not inside it, so the buttons do not take part in its opening
    // animation.
    _panel->addChild(button, 1, tag);
}

engine::Sprite* ServicePanelLayer::getButton(int tag) const {
    // Tag 0 would find the panel's picture, which is no button.
    if (!_panel || tag == 0) return nullptr;
    return dynamic_cast<engine::Sprite*>(_panel->getChildByTag(tag));
}

void ServicePanelLayer::showAlert(const std::string& method) {
    const char* picture = nullptr;
    for (const AlertPicture& a : ALERTS)
        if (method == a.method) picture = a.picture;
    if (!picture) return;
    // Takes away an alert still on show, so two never overlap.
    removeChildByTag(TAG_ALERT);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* alert = engine::Sprite::create(picture);
    alert->setPosition(win.width / 2, win.height - CCPScaleUtil::yWithScale(ALERT_BELOW_TOP));
    alert->setOpacity(0);
    addChild(alert, 1, TAG_ALERT);
    // The alert fades in for 0.2 s, stays for ALERT_TIME, fades out for 0.2 s and is then removed
    // without help from this layer.
    alert->runAction(
        CCRemoveSelfAtLast::create(engine::Sequence::create(engine::FadeIn::create(ALERT_FADE),
                                                            engine::DelayTime::create(ALERT_TIME),
                                                            engine::FadeOut::create(ALERT_FADE)),
                                   true));
}

engine::Sprite* ServicePanelLayer::buttonAt(engine::Point world) const {
    if (!_panel) return nullptr;
    for (int tag : {TAG_CLOSE, TAG_YES, TAG_NO}) {
        engine::Sprite* b = getButton(tag);
        // Bounding boxes are in the parent's coordinates, so the world point is first converted
        // into those of _panel.
        if (b && b->boundingBox().containsPoint(_panel->convertToNodeSpace(world))) return b;
    }
    return nullptr;
}

bool ServicePanelLayer::onTouchBegan(engine::Touch* touch) {
    // Nothing open: the screen's buttons get the touch.
    if (!_panel) return false;
    // A negative id means no finger is being followed. A second finger is still claimed below, so
    // it neither presses a button nor reaches the screen behind.
    if (_touch < 0) {
        _touch = touch->getId();
        _pressed = buttonAt(touch->getLocation());
        if (_pressed) _pressed->setColor(PRESSED_COLOR);
    }
    return true;
}

void ServicePanelLayer::onTouchMoved(engine::Touch* touch) {
    if (touch->getId() != _touch) return;
    engine::Sprite* over = buttonAt(touch->getLocation());
    // The tint tells whether letting go now would count: white once the finger slides off the
    // button, dark again when it returns.
    if (_pressed) _pressed->setColor(over == _pressed ? PRESSED_COLOR : engine::Color3B::white());
}

void ServicePanelLayer::onTouchEnded(engine::Touch* touch) {
    if (touch->getId() != _touch) return;
    _touch = -1;
    engine::Sprite* pressed = _pressed;
    _pressed = nullptr;
    if (!pressed) return;
    pressed->setColor(engine::Color3B::white());
    // The tag is read before press() runs, because press() removes the panel and the button with
    // it. _touch and _pressed are already cleared by then.
    if (buttonAt(touch->getLocation()) == pressed) press(pressed->getTag());
}

// Ends the press like onTouchEnded() but never calls press(), so a touch the system takes away
// chooses nothing.
void ServicePanelLayer::onTouchCancelled(engine::Touch* touch) {
    if (touch->getId() != _touch) return;
    _touch = -1;
    if (_pressed) _pressed->setColor(engine::Color3B::white());
    _pressed = nullptr;
}

void ServicePanelLayer::keyBackClicked() {
    // The back key answers "no" to the review, like closing the Java side's dialog.
    if (_panel) close();
}

void ServicePanelLayer::press(int tag) {
    // The panel closes first, so a "yes" pays its reward exactly once.
    close();
    if (tag == TAG_YES) bridge::onReviewAccepted();
}

void ServicePanelLayer::close() {
    if (!_panel) return;
    _panel->removeFromParent();
    _panel = nullptr;
    // Forgets the button that went with the panel. _touch stays set: if the back key closes the
    // panel under a finger, lifting that finger still matches the id, finds no button and just
    // frees the id.
    _pressed = nullptr;
}
