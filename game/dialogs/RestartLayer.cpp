/*
 * Builds the dialog that offers a new game or a continue, with the stored level drawn on it.
 * init() places the background, the menu and the level label about the window's centre and reads
 * the level once, so a later change of the setting does not show. Timing comes from the base
 * class; a press goes through menu() to the delegate, and this class neither starts a game nor
 * writes the setting.
 */
#include "game/dialogs/RestartLayer.h"

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/hud/ScoreLabel.h"

namespace {

constexpr const char* BACKGROUND = "bg_restart.png";
constexpr const char* BUTTON_NEW_GAME = "bg_restart_new_game.png";
constexpr const char* BUTTON_CONTINUE = "bg_restart_continue.png";
constexpr const char* DIGITS = "up_txt_number.png";
constexpr int GLYPHS = 12;  // in the digit strip
constexpr float MENU_BELOW_CENTRE = 5;
constexpr float BUTTON_GAP = 10;
constexpr float LEVEL_LEFT_OF_CENTRE = 14.75f;
constexpr float LEVEL_BELOW_CENTRE = 69.5f;
constexpr int ONE_DIGIT_MAX = 9;

}  // namespace

RestartLayer* RestartLayer::create() {
    return engine::createWith<RestartLayer>();
}

bool RestartLayer::init() {
    if (!GameDialog::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = engine::Sprite::create(BACKGROUND);
    if (!background) return false;
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background);

    engine::Menu* buttons =
        engine::Menu::create(makeButton(BUTTON_NEW_GAME, RESTART_MENU_NEW_GAME),
                             makeButton(BUTTON_CONTINUE, RESTART_MENU_CONTINUE));
    buttons->alignItemsVerticallyWithPadding(CCPScaleUtil::yWithScale(BUTTON_GAP));
    buttons->setPosition(win.width / 2,
                         win.height / 2 - CCPScaleUtil::yWithScale(MENU_BELOW_CENTRE));
    setMenu(buttons);

    const int level = SettingsKeys::read(SettingsKeys::LEVEL, 1);
    _level = ScoreLabel::create(DIGITS);
    if (!_level) return false;
    _level->updateWithFormat(level, "%d");
    _level->setScale(1.0f);
    // A one-digit level sits half a glyph right, so it stands where a two-digit one centres.
    float glyph = 0;
    // Without a texture the shift stays 0 and the label is still placed.
    if (level <= ONE_DIGIT_MAX && _level->getTexture())
        glyph = static_cast<float>(_level->getTexture()->getPixelsWide() / GLYPHS);
    // With a digit strip 480 pixels wide a glyph is 480 / 12 = 40, so level 7 moves 20 to the
    // right and level 10 does not move.
    _level->setPosition(win.width / 2 - CCPScaleUtil::xWithScale(LEVEL_LEFT_OF_CENTRE) + glyph / 2,
                        win.height / 2 - CCPScaleUtil::yWithScale(LEVEL_BELOW_CENTRE));
    addChild(_level);
    return true;
}

void RestartLayer::show() {
    startShow(nullptr);
}

void RestartLayer::notifyShow() {
    if (_delegate) _delegate->onRestartLayerShow(this);
}

void RestartLayer::notifyDismiss() {
    if (_delegate) _delegate->onRestartLayerDismiss(this);
}

void RestartLayer::menu(engine::Ref* sender) {
    // Disabled before the checks below, so even a press with no delegate set is the last one. The
    // touch switch that showFinished() turns on is a separate one.
    if (engine::Menu* m = getMenu()) m->setEnabled(false);
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || !_delegate) return;
    const int tag = item->getTag();
    // Only the two known tags are cast and passed on; another tag is dropped.
    if (tag == RESTART_MENU_NEW_GAME || tag == RESTART_MENU_CONTINUE)
        _delegate->onRestartLayerClickMenu(this, static_cast<RestartMenuTag>(tag));
}
