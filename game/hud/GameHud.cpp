/*
 * Assembles the in-game display from one texture and passes controller presses on to the key
 * hints. Creation makes the shared batch node first, because the score, pause button, controller
 * and hearts all put their pictures into it or take its texture. The parts are then added in
 * drawing order, with the batch node near the end. The child pointers are plain ones: the node
 * tree owns the parts, and they are valid only while they stay in it.
 */
#include "game/hud/GameHud.h"

#include "engine/core/Director.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/controls/ControllerLayer.h"
#include "game/controls/KeyHints.h"
#include "game/hud/CCMenuItemSpriteRendererBatchNode.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLayer.h"
#include "game/player/BeamLifeGauge.h"

namespace {

constexpr const char* RENDERER_IMAGE = "controlls.png";
constexpr int RENDERER_CAPACITY = 29;

constexpr float PAUSE_SCALE = 0.8f;
constexpr float PAUSE_RIGHT = 77.5f;   // from the right edge
constexpr float PAUSE_BELOW = 211.5f;  // from the top edge
constexpr engine::Color3B PAUSE_PRESSED_COLOR{153, 153, 153};
constexpr float HEART_PITCH = 40;  // per life point
constexpr float HEARTS_RIGHT = 5;
constexpr float HEARTS_BELOW = 155;
constexpr float HEART_SPACING = 5;
// Around what a backing covers; less below, where the score's backing meets the beam gauge.
constexpr float BACKING_MARGIN_X = 8;
constexpr float BACKING_MARGIN_Y = 2;

}  // namespace

GameHud::AnyRenderer* GameHud::AnyRenderer::create() {
    return engine::createVia<AnyRenderer>([](AnyRenderer* r) {
        return r->initWithTexture(engine::TextureCache::shared().addImage(RENDERER_IMAGE),
                                  RENDERER_CAPACITY);
    });
}

GameHud* GameHud::create(int score, int life, int lifeMax, engine::MenuCallback onPause,
                         ControllerTouchDelegate* touchDelegate) {
    return engine::createWith<GameHud>(score, life, lifeMax, std::move(onPause), touchDelegate);
}

// Grows the box by the margin on every side. At scale 1 a box of 100 by 30 at (200, 800) gets a
// backing of 116 by 34 at (192, 798). Returns null if the frame or the nine-slice cannot be made,
// so callers must test the result.
engine::Scale9Sprite* GameHud::createBacking(engine::Texture2D* texture, const engine::Rect& box) {
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, BACKING_RECT);
    engine::Scale9Sprite* backing =
        frame ? engine::Scale9Sprite::createWithSpriteFrame(frame, BACKING_CENTRE) : nullptr;
    if (!backing) return nullptr;
    const float mx = CCPScaleUtil::xWithScale(BACKING_MARGIN_X);
    const float my = CCPScaleUtil::yWithScale(BACKING_MARGIN_Y);
    // With the anchor at the lower left corner, the position can be taken straight from the box's
    // origin.
    backing->setAnchorPoint({0, 0});
    backing->setPosition(box.origin.x - mx, box.origin.y - my);
    backing->setPreferredSize({box.size.width + 2 * mx, box.size.height + 2 * my});
    return backing;
}

bool GameHud::init(int score, int life, int lifeMax, engine::MenuCallback onPause,
                   ControllerTouchDelegate* touchDelegate) {
    if (!Node::init()) return false;
    using engine::Point;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    _renderer = AnyRenderer::create();
    if (!_renderer) return false;

    _scoreLayer = ScoreLayer::create(
        _renderer,
        CCPScaleUtil::ccrWithScale(COIN_ICON_RECT.origin.x, COIN_ICON_RECT.origin.y,
                                   COIN_ICON_RECT.size.width, COIN_ICON_RECT.size.height));
    // The score must be set before the boxes are read, because the label's width depends on its
    // digits.
    _scoreLayer->updateLabel(score);
    engine::Rect scoreBox = _scoreLayer->getCoinSprite()->boundingBox();
    // The union spans both coin and digits, so a single backing covers the two and the gap between
    // them.
    scoreBox = scoreBox.unionWithRect(_scoreLayer->getLabel()->boundingBox());
    // Added before the score layer so that it lies behind the digits. The display works without it
    // if it could not be made.
    if (engine::Scale9Sprite* backing = createBacking(_renderer->getTexture(), scoreBox))
        addChild(backing);
    addChild(_scoreLayer);

    _beamGauge = BeamLifeGauge::create();
    addChild(_beamGauge);

    engine::Texture2D* texture = _renderer->getTexture();
    // One point serves both pictures and the menu. The pictures are children of the batch node and
    // do not follow the menu, so moving only one of them would part the button's touch area from
    // what is seen.
    Point pausePosition =
        CCPScaleUtil::ccpWithScale(win.width - PAUSE_RIGHT, win.height - PAUSE_BELOW);
    engine::Sprite* pauseNormal = engine::Sprite::createWithTexture(texture, PAUSE_RECT);
    pauseNormal->setScale(PAUSE_SCALE);
    pauseNormal->setPosition(pausePosition);
    engine::Sprite* pausePressed = engine::Sprite::createWithTexture(texture, PAUSE_RECT);
    pausePressed->setScale(PAUSE_SCALE);
    // The pressed state is the same picture darkened to 153/255, or 60%, of its brightness, so it
    // needs no second image in the texture.
    pausePressed->setColor(PAUSE_PRESSED_COLOR);
    pausePressed->setPosition(pausePosition);
    auto* pauseItem = CCMenuItemSpriteRendererBatchNode::createWithCallback(
        pauseNormal, pausePressed, nullptr, std::move(onPause), _renderer);
    _pauseMenu = engine::Menu::create(pauseItem);
    _pauseMenu->setPosition(pausePosition);
    addChild(_pauseMenu);

    _controller =
        ControllerLayer::create(_renderer, MOVE_BUTTON_RECT, true, false, ACTION_BUTTON_RECT);
    _controller->setOnTouchDelegate(touchDelegate);
    _controller->setIsTouchable(true);
    addChild(_controller);

    // The row starts further left the more hearts there are: at scale 1, in a window 640 wide, 3
    // hearts put the first centre at 640 - 120 - 5 = 515.
    _lifeLayer = LifePointLayer::create(
        _renderer, HEART_RECT, lifeMax,
        CCPScaleUtil::ccpWithScale(
            win.width - HEART_PITCH * static_cast<float>(lifeMax) - HEARTS_RIGHT,
            win.height - HEARTS_BELOW),
        CCPScaleUtil::xWithScale(HEART_SPACING));
    // The row is created full, so the real life is set afterwards. A life above lifeMax raises the
    // layer's maximum but adds no heart.
    _lifeLayer->setLife(life);
    addChild(_lifeLayer);

    addChild(_renderer);
    if (KeyHints::wanted()) {
        _keyHints = KeyHints::create(texture, _controller);
        // Added after the renderer, so the hints are drawn over its pictures. A failed creation
        // leaves the pointer null and the game goes on without hints.
        if (_keyHints) addChild(_keyHints);
    }
    return true;
}

void GameHud::noteControllerPress(ButtonKind kind) {
    // The pointer is null when hints were not wanted or could not be made, and the press is then
    // ignored.
    if (_keyHints) _keyHints->notePress(kind);
}
