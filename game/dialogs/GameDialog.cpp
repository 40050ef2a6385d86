/*
 * Runs the show and dismiss sequences for the dialogs built on it and makes their buttons. Control
 * passes through the action system: startShow() and startDismiss() queue a sequence whose last
 * step calls showFinished() or dismissFinished(), and the flags carry the state in between. A
 * subclass calls setMenu() from its init(), and presses come back to it through menu().
 */
#include "game/dialogs/GameDialog.h"

#include "engine/actions/Actions.h"
#include "engine/nodes/Sprite.h"

namespace {

// The tint multiplies the image's colours: 153 / 255 = 0.6 of their brightness.
constexpr engine::Color3B PRESSED_COLOR{153, 153, 153};

}  // namespace

bool GameDialog::init() {
    return engine::Layer::init();
}

void GameDialog::setTouchEnabled(bool enabled) {
    if (_menu) _menu->setTouchEnabled(enabled);
}

engine::MenuItem* GameDialog::buttonWithTag(int tag) const {
    return _menu ? dynamic_cast<engine::MenuItem*>(_menu->getChildByTag(tag)) : nullptr;
}

void GameDialog::dismiss() {
    if (_showing && _ready) startDismiss(nullptr);
}

void GameDialog::startShow(engine::FiniteTimeAction* entrance) {
    _showing = true;
    _dismissing = false;
    // Before the animation: the game scene freezes itself (and this dialog) here, and the
    // sequence below must start after that freeze to run.
    notifyShow();
    engine::FiniteTimeAction* between =
        entrance ? entrance : static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0));
    runAction(engine::Sequence::create(engine::Show::create(), between,
                                       engine::CallFunc::create([this] { showFinished(); })));
    // Only showFinished() turns these back on here, so a sequence that is stopped before its end
    // leaves the dialog without input.
    setTouchEnabled(false);
    setKeypadEnabled(false);
}

void GameDialog::showFinished() {
    _ready = true;
    setKeypadEnabled(true);
    setTouchEnabled(true);
}

void GameDialog::startDismiss(engine::FiniteTimeAction* exit) {
    if (_dismissing) return;
    _dismissing = true;
    setKeypadEnabled(false);
    // A press while it slides away would answer a dialog the player has already closed.
    setTouchEnabled(false);
    engine::FiniteTimeAction* before =
        exit ? exit : static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0));
    runAction(engine::Sequence::create(before, engine::Hide::create(),
                                       engine::CallFunc::create([this] { dismissFinished(); })));
}

void GameDialog::dismissFinished() {
    // The flags are cleared before the delegate is told, so it already sees isShowing() as false,
    // and a show it starts from the callback is not overwritten.
    _showing = false;
    _dismissing = false;
    notifyDismiss();
}

engine::MenuItemSprite* GameDialog::makeButton(const char* file, int tag) {
    // The same image is loaded into two sprites because the tint belongs to the sprite and must
    // not colour the normal state.
    engine::Sprite* normal = engine::Sprite::create(file);
    engine::Sprite* pressed = engine::Sprite::create(file);
    if (!normal || !pressed) return nullptr;
    pressed->setColor(PRESSED_COLOR);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        normal, pressed, [this](engine::Ref* sender) { menu(sender); });
    if (item) item->setTag(tag);
    return item;
}

void GameDialog::setMenu(engine::Menu* menu) {
    _menu = menu;
    if (!_menu) return;
    addChild(_menu);
    _menu->setTouchEnabled(false);
}
