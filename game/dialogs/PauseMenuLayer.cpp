/*
 * Builds the pause dialog and connects its buttons, back key and animations to a delegate. The
 * owner may pass an entrance or exit action, which the base class places inside its sequences. A
 * press goes through menu() to the delegate, which decides whether to dismiss; the back key
 * dismisses directly.
 */
#include "game/dialogs/PauseMenuLayer.h"

#include "engine/nodes/Sprite.h"
#include "game/app/CCPScaleUtil.h"

namespace {

constexpr float BUTTON_GAP = 10;
// The stack's top sits this fraction of the middle button's height below the centre.
constexpr double MENU_DROP_DIVISOR = 2.25;

}  // namespace

PauseMenuLayer* PauseMenuLayer::createWithFile(const std::string& background,
                                               const std::string& retry, const std::string& title,
                                               const std::string& cancel) {
    return engine::createVia<PauseMenuLayer>(
        [&](PauseMenuLayer* p) { return p->initWithFile(background, retry, title, cancel); });
}

bool PauseMenuLayer::initWithFile(const std::string& background, const std::string& retry,
                                  const std::string& title, const std::string& cancel) {
    if (!GameDialog::init()) return false;
    engine::Sprite* back = engine::Sprite::create(background);
    engine::MenuItemSprite* retryButton = makeButton(retry.c_str(), PAUSER_MENU_RETRY);
    engine::MenuItemSprite* titleButton = makeButton(title.c_str(), PAUSER_MENU_TITLE);
    engine::MenuItemSprite* cancelButton = makeButton(cancel.c_str(), PAUSER_MENU_CANCEL);
    // Checked before anything is added, so the menu below is built from three real buttons.
    if (!back || !retryButton || !titleButton || !cancelButton) return false;
    back->setPosition(0, 0);
    addChild(back);
    engine::Menu* buttons = engine::Menu::create(retryButton, titleButton, cancelButton);
    buttons->alignItemsVerticallyWithPadding(CCPScaleUtil::yWithScale(BUTTON_GAP));
    const double middle = titleButton->getContentSize().height;
    buttons->setAnchorPoint(engine::Point(0.5f, 1));
    // With the anchor at the top centre, a middle button 90 high puts the stack's top at -90 /
    // 2.25 = -40, which is 40 below the origin.
    buttons->setPosition(0, static_cast<float>(-middle / MENU_DROP_DIVISOR));
    setMenu(buttons);
    // Stays hidden until the Show action in startShow() runs.
    setVisible(false);
    return true;
}

void PauseMenuLayer::show(engine::FiniteTimeAction* entrance) {
    startShow(entrance);
}

void PauseMenuLayer::dismiss(engine::FiniteTimeAction* exit) {
    startDismiss(exit);
}

void PauseMenuLayer::dismiss() {
    if (isShowing() && isReady()) dismiss(nullptr);
}

void PauseMenuLayer::keyBackClicked() {
    // Tested before the thaw, so a back key that arrives while the dialog is hidden does not wake
    // it.
    if (!isShowing()) return;
    // The game scene froze this dialog with everything else; its hide must run.
    resumeSchedulerAndActions();
    dismiss();
}

void PauseMenuLayer::notifyShow() {
    if (_delegate) _delegate->onPauseMenuLayerShow(this);
}

void PauseMenuLayer::notifyDismiss() {
    if (_delegate) _delegate->onPauseMenuLayerDismiss(this);
}

void PauseMenuLayer::menu(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    // The tag is cast unchecked, so every button put in this menu must carry a PauserMenuTag
    // value.
    if (item && _delegate)
        _delegate->onPauseMenuLayerClickMenu(this, static_cast<PauserMenuTag>(item->getTag()));
}
