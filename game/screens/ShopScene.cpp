/*
 * Builds the upgrade screen once from the coin total and the player status, and handles its
 * buttons. init() stacks the panel and rows downward, each placed from the bounding box of the one
 * above, and two helpers fill in lamps, caption and price. A buy press reaches buyMenu(), which
 * turns the button's tag into a row type for popup(). That checks the level cap, takes the coins,
 * raises the level and replaces the whole scene, so no node is changed in place. _leaving is set
 * on both ways out, and presses after that do nothing.
 */
#include "game/screens/ShopScene.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/bridge/NativeBridge.h"
#include "game/hud/ScoreLabel.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/ServicePanelLayer.h"
#include "game/screens/TitleScene.h"

namespace {

// Layout, design units.
constexpr float TITLE_ABOVE_CENTRE = 325;
constexpr float BACK_X = 525, BACK_Y = 60;
constexpr float COINS_PANEL_X = 20;
constexpr float GAP_BELOW = 35;
// Measured inside the coins panel, as the label is its child.
constexpr float COINS_X = 300, COINS_Y = 30;
constexpr float COINS_SCALE = 0.45f;
// Measured inside a row: the lamps stand at x 180, 240 and 300 before scaling.
constexpr float LAMP_X = 180, LAMP_STEP = 60, LAMP_Y = 40;
constexpr float CAPTION_X = 135, CAPTION_Y = 90;
constexpr float BUY_X = 470, BUY_Y = 65;
// Measured inside the buy button; the price and the bar that replaces it share this spot.
constexpr float PRICE_X = 155, PRICE_Y = 40;
constexpr float PRICE_SCALE = 0.4f;
constexpr float BAR_STRETCH_Y = 1.3f;

struct Row {
    const char* background;
    const char* caption;  // a printf format of the level - 1 where it changes with the level
    int buyTag;
};
// Indexed by row type, so the order must match TYPE_LIFE, TYPE_SPEED and TYPE_BEAM. Only the life
// caption changes with the level.
constexpr Row ROWS[ShopScene::ROW_COUNT] = {
    {"upgrade_life_bg.png", "upgrade_life_text_%d.png", ShopScene::TAG_BUY_LIFE},
    {"up_bg_speed.png", "up_txt_speed.png", ShopScene::TAG_BUY_SPEED},
    {"up_bg_beam_gauge.png", "up_txt_beam_gauge.png", ShopScene::TAG_BUY_BEAM},
};

// A copy of the numbers, so popup() checks and charges the same price even though the level
// changes afterwards.
struct Upgrade {
    int level, max, price;
};

// Type 0 reads property1, type 1 property2 and anything else property3. There is no range check
// here, so callers must pass 0 to 2.
Upgrade upgradeOf(const PlayerStatus* s, int type) {
    switch (type) {
        case ShopScene::TYPE_LIFE:
            return {s->property1Level(), s->property1Max(), s->property1Price()};
        case ShopScene::TYPE_SPEED:
            return {s->property2Level(), s->property2Max(), s->property2Price()};
        default:
            return {s->property3Level(), s->property3Max(), s->property3Price()};
    }
}

}  // namespace

engine::Scene* ShopScene::scene() {
    engine::Scene* s = engine::Scene::create();
    if (ShopScene* layer = ShopScene::create()) s->addChild(layer);
    return s;
}

// Level 1 gives upgrade_life_text_0.png and level 3 gives upgrade_life_text_2.png. The clamp sends
// level 0 to the first file and level 7 to the last, so no other file name can arise. A type out
// of range gives an empty string.
std::string ShopScene::captionFile(int type, int level) {
    if (type < 0 || type >= ROW_COUNT) return {};
    char name[64];
    // The fixed names hold no placeholder and come back as they are.
    std::snprintf(name, sizeof name, ROWS[type].caption, std::clamp(level, 1, 3) - 1);
    return name;
}

engine::Sprite* ShopScene::getRow(int type) const {
    return type >= 0 && type < ROW_COUNT ? _rows[type] : nullptr;
}

bool ShopScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Size win = engine::Director::getInstance()->getWinSize();

    // A tiled backdrop: one small seamless picture repeated over the window.
    engine::Texture2D* tile = engine::TextureCache::shared().addImage("shop_backimage.png");
    // Repeat wrapping lets the sprite's rect below be larger than the picture: coordinates past
    // its edge start over instead of smearing the border pixels.
    tile->setTexParameters({engine::TextureFilter::Linear, engine::TextureFilter::Linear,
                            engine::TextureWrap::Repeat, engine::TextureWrap::Repeat});
    auto* back = engine::Sprite::createWithTexture(tile, engine::Rect(0, 0, win.width, win.height));
    back->setPosition(win.width / 2, win.height / 2);
    addChild(back);

    auto* title = engine::Sprite::create("shop_title.png");
    title->setAnchorPoint({0.5f, 1});
    title->setPosition(win.width / 2,
                       win.height / 2 + CCPScaleUtil::yWithScale(TITLE_ABOVE_CENTRE));
    addChild(title);

    auto* backMenuNode = engine::Menu::create(ScreenKit::makeButton(
        "upgrade_btn_back.png", TAG_BACK, [this](engine::Ref* sender) { backMenu(sender); }));
    backMenuNode->setAnchorPoint({0, 0});
    backMenuNode->setPosition(CCPScaleUtil::ccpWithScale(BACK_X, BACK_Y));
    addChild(backMenuNode);

    auto* coinsPanel = engine::Sprite::create("upgrade_collect_coin_bg.png");
    coinsPanel->setAnchorPoint({0, 1});
    coinsPanel->setPosition(CCPScaleUtil::xWithScale(COINS_PANEL_X),
                            title->boundingBox().getMinY() - CCPScaleUtil::yWithScale(GAP_BELOW));
    addChild(coinsPanel);
    _coinsLabel = ScoreLabel::create("number.png");
    // Without the coin label init() fails as a whole, whereas a missing price label only leaves
    // its button bare.
    if (!_coinsLabel) return false;
    _coinsLabel->setScale(COINS_SCALE);
    _coinsLabel->setAnchorPoint({0.5f, 0.5f});
    _coinsLabel->setPosition(CCPScaleUtil::ccpWithScale(COINS_X, COINS_Y));
    // Never a negative or six-digit count, whatever the file holds.
    _coinsLabel->updateWithFormat(std::clamp(CoinTotal::read(), 0, CoinTotal::MAX), "%05d");
    coinsPanel->addChild(_coinsLabel);

    PlayerStatus* status = PlayerStatus::getInstance();
    // The node the next row hangs from: first the coins panel, then each row in turn. Rows are
    // anchored at their top edge, so a taller picture pushes down everything below it.
    engine::Node* above = coinsPanel;
    // One handler serves all three buttons, and buyMenu() tells them apart by tag. It holds a bare
    // pointer to this layer, under which the buttons hang.
    auto buy = [this](engine::Ref* sender) { buyMenu(sender); };
    for (int type = 0; type < ROW_COUNT; ++type) {
        auto* row = engine::Sprite::create(ROWS[type].background);
        row->setAnchorPoint({0.5f, 1});
        row->setPosition(win.width / 2,
                         above->boundingBox().getMinY() - CCPScaleUtil::yWithScale(GAP_BELOW));
        addChild(row);
        _rows[type] = row;
        addNodesSprite(row, status, type);
        engine::MenuItemSprite* button =
            ScreenKit::makeButton("upgrade_btn_buy.png", ROWS[type].buyTag, buy);
        addNodesCCMenuItemSprite(button, status, type);
        auto* menu = engine::Menu::create(button);
        menu->setAnchorPoint({0, 0});
        menu->setPosition(CCPScaleUtil::ccpWithScale(BUY_X, BUY_Y));
        row->addChild(menu, 0, TAG_BUY_MENU);
        above = row;
    }
    // The purchase alerts, where no store app shows them.
    addChild(ServicePanelLayer::create(), ServicePanelLayer::Z_ORDER);
    return true;
}

// Lamp i is lit when i < level, so level 2 lights lamps 0 and 1. Level 0 lights none, while the
// caption still shows the text for level 1.
void ShopScene::addNodesSprite(engine::Sprite* row, PlayerStatus* status, int type) {
    int level = upgradeOf(status, type).level;
    for (int i = 0; i < 3; ++i) {
        auto* lamp = engine::Sprite::create(i < level ? "upgrade_lv_on.png" : "upgrade_lv_off.png");
        lamp->setPosition(
            CCPScaleUtil::ccpWithScale(LAMP_X + LAMP_STEP * static_cast<float>(i), LAMP_Y));
        row->addChild(lamp, 0, TAG_LAMP + i);
    }
    auto* caption = engine::Sprite::create(captionFile(type, level));
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(CCPScaleUtil::ccpWithScale(CAPTION_X, CAPTION_Y));
    row->addChild(caption, 0, TAG_CAPTION);
}

void ShopScene::addNodesCCMenuItemSprite(engine::MenuItemSprite* button, PlayerStatus* status,
                                         int type) {
    Upgrade u = upgradeOf(status, type);
    // The same test as in popup(), so the bar appears exactly where a purchase would be refused
    // for its level. The button stays pressable and then brings up that alert.
    if (u.level == u.max) {
        auto* bar = engine::Sprite::create("bar.png");
        // Multiplies the present scale instead of setting it, so a scale the sprite already has is
        // kept.
        bar->setScaleY(bar->getScaleY() * BAR_STRETCH_Y);
        bar->setPosition(CCPScaleUtil::ccpWithScale(PRICE_X, PRICE_Y));
        button->addChild(bar, 1, TAG_BAR);
        return;
    }
    ScoreLabel* price = ScoreLabel::create("number.png");
    if (!price) return;
    price->setScale(PRICE_SCALE);
    price->setAnchorPoint({0.5f, 0.5f});
    price->setPosition(CCPScaleUtil::ccpWithScale(PRICE_X, PRICE_Y));
    // Padded to five digits: a price of 300 shows as 00300.
    price->updateWithFormat(u.price, "%05d");
    button->addChild(price, 1, TAG_PRICE);
}

void ShopScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Turned on only once the fade in is over, so the back key cannot start a second scene change
    // during it.
    setKeypadEnabled(true);
    ScreenKit::announce("shop");
}

void ShopScene::keyBackClicked() {
    leave();
}

void ShopScene::backMenu(engine::Ref* sender) {
    (void)sender;
    leave();
}

// The back button and the back key both end here. The flag is set before the fade starts, so a
// second press cannot queue another title scene.
void ShopScene::leave() {
    if (_leaving) return;
    _leaving = true;
    setKeypadEnabled(false);
    ScreenKit::replaceWithFade(TitleScene::scene());
}

void ShopScene::buyMenu(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item || _leaving) return;
    // The buy tags differ from each other, so one press leads to at most one popup() call.
    for (int type = 0; type < ROW_COUNT; ++type) {
        if (item->getTag() == ROWS[type].buyTag) popup(type);
    }
}

void ShopScene::popup(int type) {
    if (type < 0 || type >= ROW_COUNT) return;
    PlayerStatus* status = PlayerStatus::getInstance();
    Upgrade u = upgradeOf(status, type);
    // The cap comes before the coins: a full upgrade costs nothing and gives the level alert even
    // to a player who could not pay.
    if (u.level == u.max) {
        ToviExt::NativeCodeShop::showAlertErrorLevel();
        return;
    }
    // Coins go first, in one locked step with the check, then the level; the level's flush
    // writes both, so a stop in between never leaves the coins taken for nothing.
    if (!CoinTotal::spend(u.price, false)) {
        ToviExt::NativeCodeShop::showAlertErrorCoin();
        return;
    }
    // The range check at the top leaves only TYPE_BEAM for the default case.
    switch (type) {
        case TYPE_LIFE:
            status->property1LevelUp();
            ToviExt::NativeCodeShop::showAlertLevelUpProperty1();
            break;
        case TYPE_SPEED:
            status->property2LevelUp();
            ToviExt::NativeCodeShop::showAlertLevelUpProperty2();
            break;
        default:
            status->property3LevelUp();
            ToviExt::NativeCodeShop::showAlertLevelUpProperty3();
            break;
    }
    PlayLog::shared().event(std::string(PlayEvent::PURCHASE_PREFIX) + std::to_string(type));
    // Shown anew at once: coins, lamps, caption and prices.
    _leaving = true;
    // No fade here, unlike leave(). The new scene reads coins and levels while it is being built,
    // so this must stay after the spending and the level-up.
    engine::Director::getInstance()->replaceScene(ShopScene::scene());
}
