/*
 * Lays out the main menu and turns each press into a platform call or a scene change. scene() can
 * count the app start before the layer is built, and onEnterTransitionDidFinish() later compares
 * the stored count with the two prompt numbers. The buttons share menu(), which chooses by tag:
 * rankings and other apps are requested while the title stays, and the rest go through leave().
 * That sets _leaving, after which menu() ignores every press.
 */
#include "game/screens/TitleScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/TextureCache.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/ScoreLabel.h"
#include "game/play/GameScene.h"
#include "game/screens/HelpScene.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ServicePanelLayer.h"
#include "game/screens/ShopScene.h"

namespace {

// Layout, design units.
constexpr float TITLE_ABOVE_CENTRE = 270;
constexpr float VANE_LEFT = 15;
constexpr float VANE_ABOVE_TITLE_BOTTOM = 270;
constexpr float MAIN_MENU_FROM_RIGHT = 150;
constexpr float MAIN_MENU_Y = 328;
constexpr float MAIN_MENU_GAP = 10;
constexpr float PANEL_FROM_RIGHT = 10;
constexpr float PANEL_Y = 490;
// The panel's band from 70 to 80 px below its top stretches to make room for the level row.
constexpr float PANEL_BAND_TOP = 70;
// With the extra 36 px the band grows from 10 to 46 px, while the parts above and below it keep
// their height.
constexpr float PANEL_BAND_HEIGHT = 10;
constexpr float PANEL_EXTRA_HEIGHT = 36;
// Measured inside the record panel, from its lower left corner.
constexpr float BEST_X = 28;
constexpr float BEST_Y = 20;
constexpr float BEST_SCALE = 0.55f;
constexpr float LEVEL_GAP = 5;
// The word for level in the shared strip (pixels).
constexpr float LEVEL_WORD_RECT[] = {310, 0, 92, 32};
constexpr float HELP_X = 55, HELP_Y = 295;
constexpr float APPS_X = 105, APPS_Y = 220;

// The vane is drawn behind the title art, and the main menu in front of both.
constexpr int Z_VANE = 1;
constexpr int Z_TITLE = 2;
constexpr int Z_MENU = 3;

// What the records show when the store holds something no record can be.
constexpr int MAX_SHOWN_RECORD = CoinTotal::MAX;
constexpr int MAX_SHOWN_LEVEL = 9999;

}  // namespace

engine::Scene* TitleScene::scene(bool countBoot) {
    // Counted before the layer exists, so the prompt check after the fade sees the new number: a
    // stored 2 becomes 3, which is BOOT_COUNT_REVIEW.
    if (countBoot) {
        engine::Settings& settings = engine::Settings::shared();
        SettingsKeys::read(SettingsKeys::BOOT_COUNT, 0);  // a damaged count is mended first
        settings.addInteger(SettingsKeys::BOOT_COUNT, 1, 0, 0, SettingsKeys::MAX_BOOT_COUNT);
        settings.flush();
    }
    engine::Scene* s = engine::Scene::create();
    if (TitleScene* layer = TitleScene::create()) s->addChild(layer);
    return s;
}

bool TitleScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* back = engine::Sprite::create("bg_top.png");
    back->setPosition(win.width / 2, win.height / 2);
    addChild(back);
    auto* title = engine::Sprite::create("title.png");
    title->setPosition(win.width / 2,
                       win.height / 2 + CCPScaleUtil::yWithScale(TITLE_ABOVE_CENTRE));
    addChild(title, Z_TITLE);
    auto* vane = engine::Sprite::create("flyvane_top.png");
    vane->setAnchorPoint({0, 1});
    // Hung by its upper left corner from the backdrop's left edge, not the window's, so it stays
    // fixed to the picture when the two widths differ. The height comes from the title's box, so
    // the title must be placed first.
    vane->setPosition(
        back->boundingBox().getMinX() + CCPScaleUtil::xWithScale(VANE_LEFT),
        title->boundingBox().getMinY() + CCPScaleUtil::yWithScale(VANE_ABOVE_TITLE_BOTTOM));
    addChild(vane, Z_VANE);

    // One handler for all five buttons; menu() tells them apart by tag.
    auto pressed = [this](engine::Ref* sender) { menu(sender); };
    _mainMenu =
        engine::Menu::create(ScreenKit::makeButton("btn_start.png", TAG_START, pressed),
                             ScreenKit::makeButton("btn_leader_board.png", TAG_RANKINGS, pressed),
                             ScreenKit::makeButton("btn_shop.png", TAG_SHOP, pressed));
    _mainMenu->alignItemsVerticallyWithPadding(MAIN_MENU_GAP);
    _mainMenu->setAnchorPoint({0.5f, 0.5f});
    // Measured from the right edge, so the buttons keep their distance to it on a wider window.
    _mainMenu->setPosition(win.width - CCPScaleUtil::xWithScale(MAIN_MENU_FROM_RIGHT),
                           CCPScaleUtil::yWithScale(MAIN_MENU_Y));
    addChild(_mainMenu, Z_MENU);

    addRecordPanel();

    auto* help = engine::Menu::create(ScreenKit::makeButton("btn_help.png", TAG_HELP, pressed));
    help->setAnchorPoint({1, 0});
    help->setPosition(CCPScaleUtil::ccpWithScale(HELP_X, HELP_Y));
    addChild(help);
    auto* apps =
        engine::Menu::create(ScreenKit::makeButton("btn_developer_app.png", TAG_APPS, pressed));
    apps->setAnchorPoint({1, 0});
    apps->setPosition(CCPScaleUtil::ccpWithScale(APPS_X, APPS_Y));
    addChild(apps);
    // Where the rankings and the prompts show when no store app stands behind the game.
    addChild(ServicePanelLayer::create(), ServicePanelLayer::Z_ORDER);
    return true;
}

// Builds the panel from the bottom up: the best record, the level above it, then the word to the
// left of the level. Each place comes from the bounding box of the part before, so a label needs
// its text, scale and position before its box is read.
void TitleScene::addRecordPanel() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Texture2D* texture = engine::TextureCache::shared().addImage("title_best_rec_bg.png");
    auto pw = static_cast<float>(texture->getPixelsWide());
    auto ph = static_cast<float>(texture->getPixelsHigh());
    engine::SpriteFrame* frame =
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, pw, ph));
    // The middle rect spans the full width and only y 70 to 80, so the panel can grow in height
    // without any change to its sides.
    engine::Scale9Sprite* panel = engine::Scale9Sprite::createWithSpriteFrame(
        frame, engine::Rect(0, PANEL_BAND_TOP, pw, PANEL_BAND_HEIGHT));
    // The title still works without the panel; both label getters then return null.
    if (!panel) return;
    panel->setContentSize({pw, ph + PANEL_EXTRA_HEIGHT});
    panel->setAnchorPoint({1, 0});
    panel->setPosition(win.width - CCPScaleUtil::xWithScale(PANEL_FROM_RIGHT),
                       CCPScaleUtil::yWithScale(PANEL_Y));
    addChild(panel);

    // A record the file holds out of range shows as the nearest record that can be.
    // No level saved yet shows as level 1.
    int best = std::clamp(Records::best(), 0, MAX_SHOWN_RECORD);
    int level = std::clamp(Records::level(), 1, MAX_SHOWN_LEVEL);
    _bestLabel = ScoreLabel::create("number.png");
    _levelLabel = ScoreLabel::create("up_txt_number.png");
    if (!_bestLabel || !_levelLabel) return;
    _bestLabel->updateWithFormat(best, "%05d");
    _bestLabel->setScale(BEST_SCALE);
    _bestLabel->setAnchorPoint({0, 0});
    _bestLabel->setPosition(CCPScaleUtil::ccpWithScale(BEST_X, BEST_Y));
    panel->addChild(_bestLabel);
    // The box is in the panel's coordinates and includes the 0.55 scale, so its right edge is
    // where the shown digits end.
    engine::Rect bestBox = _bestLabel->boundingBox();
    _levelLabel->updateWithFormat(level, "%d");
    _levelLabel->setAnchorPoint({1, 0});
    // Anchored at its lower right corner, the number grows to the left: a level of 12 ends where a
    // level of 7 does, and the word placed from its left edge moves along.
    _levelLabel->setPosition(bestBox.getMaxX() - CCPScaleUtil::xWithScale(LEVEL_GAP),
                             bestBox.getMaxY() + CCPScaleUtil::yWithScale(LEVEL_GAP));
    panel->addChild(_levelLabel);
    engine::Rect levelBox = _levelLabel->boundingBox();
    auto* word = engine::Sprite::create(
        "controlls.png", CCPScaleUtil::ccrWithScale(LEVEL_WORD_RECT[0], LEVEL_WORD_RECT[1],
                                                    LEVEL_WORD_RECT[2], LEVEL_WORD_RECT[3]));
    word->setAnchorPoint({1, 0});
    word->setPosition(levelBox.getMinX() - CCPScaleUtil::xWithScale(LEVEL_GAP), levelBox.getMinY());
    panel->addChild(word);
}

void TitleScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    engine::Settings& settings = engine::Settings::shared();
    int boots = SettingsKeys::read(SettingsKeys::BOOT_COUNT, 0);
    // The count stays at 3 each time the player comes back to the title during that start, so the
    // flag is what limits the prompt to once. It reads as 1 until it is cleared below. The else
    // keeps the two prompts from coming together.
    if (boots == BOOT_COUNT_REVIEW && SettingsKeys::read(SettingsKeys::SHOW_FLAG_REVIEW, 1) != 0) {
        tovibridge::NativeCodeLauncher::showReviewAlert();
        settings.setInteger(SettingsKeys::SHOW_FLAG_REVIEW, 0);
        settings.flush();
    } else if (boots == BOOT_COUNT_APPS &&
               SettingsKeys::read(SettingsKeys::SHOW_FLAG_APPS, 1) != 0) {
        tovibridge::NativeCodeLauncher::showRidurAppsAlert();
        settings.setInteger(SettingsKeys::SHOW_FLAG_APPS, 0);
        settings.flush();
    }
    // Called on every arrival at the title; the branches of menu() that leave call nonDisplayAst()
    // first.
    ToviExt::NativeCodeAD::displayAst();
    tovibridge::NativeCodeLauncher::showAppNotifier();
    // The title is silent.
    Sound::getInstance()->stopAllSounds();
    ScreenKit::announce("title");
}

void TitleScene::menu(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || _leaving) return;
    switch (item->getTag()) {
        case TAG_START:
            ToviExt::NativeCodeAD::nonDisplayAst();
            // The game scene is built first, as the argument, then the fade starts and reset()
            // runs last. Code that runs while the scene is being built therefore still meets the
            // status from before the reset.
            leave(GameScene::scene());
            PlayerStatus::getInstance()->reset();
            break;
        case TAG_RANKINGS:
            // Neither this nor the apps branch sets _leaving, so the menu goes on taking presses
            // afterwards.
            tovibridge::NativeCodeLauncher::showRankings();
            break;
        case TAG_APPS:
            tovibridge::NativeCodeLauncher::showApps();
            break;
        case TAG_SHOP:
            ToviExt::NativeCodeAD::nonDisplayAst();
            leave(ShopScene::scene());
            break;
        case TAG_HELP:
            ToviExt::NativeCodeAD::nonDisplayAst();
            leave(HelpScene::scene());
            break;
        default:
            break;
    }
}

// Does not test _leaving itself but relies on the check at the top of menu(), so a new caller
// needs the same check.
void TitleScene::leave(engine::Scene* next) {
    _leaving = true;
    setKeypadEnabled(false);
    ScreenKit::replaceWithFade(next);
}

// The back key does not change the scene here. It works only from the end of the fade in until
// leave() turns the keypad off.
void TitleScene::keyBackClicked() {
    ToviExt::NativeCodeAD::displayBead();
}
