#include "tools/autoplay/ScreenPilot.h"

#include <cstring>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "game/app/PlayerStatus.h"
#include "game/play/PlayLog.h"
#include "game/screens/ResultScene.h"
#include "game/screens/ServicePanelLayer.h"
#include "game/screens/ShopScene.h"
#include "game/screens/TitleScene.h"

namespace {

// The running screen's layer, when it is a T and no fade is running.
template <typename T>
T* screenAs() {
    engine::Director* director = engine::Director::getInstance();
    if (director->isInTransition()) return nullptr;
    engine::Scene* scene = director->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren()[0]);
}

// The centre of the enabled button with tag under root, in design points.
std::optional<engine::Point> buttonCentre(engine::Node* root, int tag) {
    for (engine::Node* child : root->getChildren()) {
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item && item->getTag() == tag && item->isEnabled() && item->isVisible())
            return item->getParent()->convertToWorldSpace(item->boundingBox().center());
        if (auto found = buttonCentre(child, tag)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::optional<engine::Point> ScreenPilot::decide() {
    const char* screen = PlayLog::shared().scene();
    if (_screen != screen) {
        _screen = screen;
        _frames = 0;
    }
    // Every press waits for the screen to settle; a press that changed nothing (a refused
    // purchase) waits again.
    if (++_frames < LOOK_FRAMES) return std::nullopt;
    _frames = 0;
    if (_screen == "help") {
        engine::Size win = engine::Director::getInstance()->getWinSize();
        return engine::Point(win.width / 2, win.height / 2);
    }
    if (_screen == "title") return onTitle();
    if (_screen == "shop") return onShop();
    if (_screen == "result") return onResult();
    return std::nullopt;
}

std::optional<engine::Point> ScreenPilot::onTitle() {
    TitleScene* title = screenAs<TitleScene>();
    if (!title) return std::nullopt;
    // A prompt first: no thanks.
    if (ServicePanelLayer* panels = ServicePanelLayer::current(); panels && panels->isPanelOpen()) {
        engine::Node* button = panels->getButton(ServicePanelLayer::TAG_NO);
        if (!button) button = panels->getButton(ServicePanelLayer::TAG_CLOSE);
        if (!button) return std::nullopt;
        return button->getParent()->convertToWorldSpace(button->boundingBox().center());
    }
    int tag = _gameEnded ? TitleScene::TAG_SHOP : TitleScene::TAG_START;
    return buttonCentre(title, tag);
}

std::optional<engine::Point> ScreenPilot::onShop() {
    ShopScene* shop = screenAs<ShopScene>();
    if (!shop) return std::nullopt;
    _gameEnded = false;
    const PlayerStatus* s = PlayerStatus::getInstance();
    const struct {
        int level, max, price, tag;
    } rows[] = {
        {s->property1Level(), s->property1Max(), s->property1Price(), ShopScene::TAG_BUY_LIFE},
        {s->property2Level(), s->property2Max(), s->property2Price(), ShopScene::TAG_BUY_SPEED},
        {s->property3Level(), s->property3Max(), s->property3Price(), ShopScene::TAG_BUY_BEAM},
    };
    // The first upgrade the coins pay for, as a player reading the prices would pick.
    int coins = CoinTotal::read();
    for (const auto& row : rows) {
        if (row.level < row.max && row.price <= coins) return buttonCentre(shop, row.tag);
    }
    return buttonCentre(shop, ShopScene::TAG_BACK);
}

std::optional<engine::Point> ScreenPilot::onResult() {
    ResultScene* result = screenAs<ResultScene>();
    if (!result) return std::nullopt;
    _gameEnded = true;
    // Watches the count to the end, then goes back to the title.
    if (!result->isDone()) return std::nullopt;
    return buttonCentre(result, ResultScene::TAG_TITLE);
}
