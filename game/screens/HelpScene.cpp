/*
 * Builds the how-to-play picture once, on first entry, and turns a touch or the back key into a
 * fade to the title. Input is switched on when the entering transition has finished. Both ways out
 * run through keyBackClicked(), where _leaving lets just the first of them start a scene change.
 */
#include "game/screens/HelpScene.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/PlayerStatus.h"
#include "game/screens/ScreenKit.h"
#include "game/screens/TitleScene.h"

namespace {

// Layout, design units.
constexpr float TITLE_ABOVE_CENTRE = 270;
constexpr float VANE_LEFT = 15;
constexpr float VANE_ABOVE_TITLE_BOTTOM = 270;
constexpr float HELP_BELOW_CENTRE = 60;
constexpr uint8_t DIM_OPACITY = 127;

// Higher values draw later: the saucer (1) lies under the dimming layer (3), while the help
// picture (4) stays bright above it.
constexpr int Z_VANE = 1;
constexpr int Z_TITLE = 2;
constexpr int Z_DIM = 3;
constexpr int Z_HELP = 4;

}  // namespace

engine::Scene* HelpScene::scene() {
    engine::Scene* s = engine::Scene::create();
    if (HelpScene* layer = HelpScene::create()) s->addChild(layer);
    return s;
}

void HelpScene::onEnter() {
    engine::Layer::onEnter();
    // A node can enter more than once; without this guard a second entry would add all the
    // pictures again.
    if (_built) return;
    _built = true;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    auto* back = engine::Sprite::create("bg_top.png");
    back->setPosition(win.width / 2, win.height / 2);
    addChild(back, 0);
    // Hidden: it only places the saucer exactly where the title screen has it.
    auto* title = engine::Sprite::create("title.png");
    title->setPosition(win.width / 2,
                       win.height / 2 + CCPScaleUtil::yWithScale(TITLE_ABOVE_CENTRE));
    title->setVisible(false);
    addChild(title, Z_TITLE);
    addChild(engine::LayerColor::create({0, 0, 0, DIM_OPACITY}, win.width, win.height), Z_DIM);
    auto* vane = engine::Sprite::create("flyvane_top.png");
    // The anchor is the top left corner, so the point set next is measured from the backdrop's
    // left edge to the saucer's left edge.
    vane->setAnchorPoint({0, 1});
    vane->setPosition(
        back->boundingBox().getMinX() + CCPScaleUtil::xWithScale(VANE_LEFT),
        title->boundingBox().getMinY() + CCPScaleUtil::yWithScale(VANE_ABOVE_TITLE_BOTTOM));
    addChild(vane, Z_VANE);
    auto* help = engine::Sprite::create("help.png");
    help->setAnchorPoint({0.5f, 0.5f});
    help->setPosition(win.width / 2, win.height / 2 - CCPScaleUtil::yWithScale(HELP_BELOW_CENTRE));
    addChild(help, Z_HELP);
}

void HelpScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    ScreenKit::announce("help");
}

void HelpScene::onTouchesEnded(const engine::TouchSet& touches) {
    (void)touches;
    keyBackClicked();
}

void HelpScene::keyBackClicked() {
    if (_leaving) return;
    _leaving = true;
    setKeypadEnabled(false);
    setTouchEnabled(false);
    // A missing count reads as 0 too, so nothing stored also means a first start.
    bool firstStart = SettingsKeys::read(SettingsKeys::BOOT_COUNT, 0) == 0;
    ScreenKit::replaceWithFade(TitleScene::scene(firstStart));
}
