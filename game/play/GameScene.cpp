#include "game/play/GameScene.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Ripple3D.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TextureCache.h"
#include "engine/storage/Settings.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/bridge/NativeBridge.h"
#include "game/controls/ControllerLayer.h"
#include "game/effects/CommonEmitter.h"
#include "game/hud/CCMenuItemSpriteRendererBatchNode.h"
#include "game/hud/LifePointLayer.h"
#include "game/hud/ScoreLabel.h"
#include "game/hud/ScoreLayer.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/stage/AbstractStageLayer.h"
#include "game/stage/BackgroundLayer.h"
#include "game/stage/CurrentStageManager.h"
#include "game/stage/MapStageLayer.h"
#include "game/stage/StageType.h"
#include "game/util/CustomActions.h"

GameScene* GameScene::_instance = nullptr;
const std::string GameScene::TWEEN_KEY_DARK = "dark";
const std::string GameScene::TWEEN_KEY_SPEED = "speed";

namespace {

constexpr const char* RENDERER_IMAGE = "controlls.png";
constexpr int RENDERER_CAPACITY = 29;
constexpr float MAX_FRAME_TIME = 0.04f;  // s: a slow frame must not move things through each other
constexpr double PLAY_SPEED = 1.1;       // play time runs a little faster than frame time
constexpr double PLAY_AREA_HEIGHT = 0.9;

// Image rectangles on "controlls.png".
constexpr engine::Rect COIN_ICON_RECT{0, 118, 68, 66};
constexpr engine::Rect PAUSE_RECT{70, 120, 170, 80};
constexpr engine::Rect MOVE_BUTTON_RECT{0, 0, 102, 111};
constexpr engine::Rect ACTION_BUTTON_RECT{102, 0, 118, 118};
constexpr engine::Rect HEART_RECT{242, 118, 40, 38};
constexpr engine::Rect FLYING_COIN_RECT{250, 156, 64, 64};
constexpr engine::Rect LEVEL_WORD_RECT{310, 0, 92, 32};

// HUD layout.
constexpr float PAUSE_SCALE = 0.8f;
constexpr float PAUSE_RIGHT = 77.5f;   // from the right edge
constexpr float PAUSE_BELOW = 211.5f;  // from the top edge
constexpr engine::Color3B PAUSE_PRESSED_COLOR{153, 153, 153};
constexpr float HEART_PITCH = 40;  // per life point
constexpr float HEARTS_RIGHT = 5;
constexpr float HEARTS_BELOW = 155;
constexpr float HEART_SPACING = 5;

// The screen shake of bursts.
constexpr float SHAKE_DURATION = 0.25f;  // s
constexpr float SHAKE_STRENGTH = 2.5f;

// Coins.
constexpr float SUPERCOIN_FLIGHT_SCALE = 0.85f;
constexpr float PULLED_COIN_SCALE = 0.8f;
constexpr float SUPERCOIN_FLIGHT_TIME = 0.25f;  // s
constexpr float SUPERCOIN_TIME = 14.0f;         // s
constexpr float FLASH_FADE = 0.5f;              // s
constexpr float FLASH_MUTE = 0.5f;              // s
constexpr float SUPERCOIN_EMITTER_SCALE = 1.5f;
// The beam catches only what is in the middle quarter of a band; the craft is hurt only by
// what reaches the middle half of its box.
constexpr double CRAFT_HIT_SHARE = 0.5;

// The level banner.
constexpr float BANNER_DELAY = 0.125f;  // s after the scene is ready
constexpr const char* BANNER_PARTICLES = "Particles/InfoLevel.plist";
constexpr const char* BANNER_DIGITS = "up_txt_number.png";
constexpr float BANNER_SPARKLE_TIME = 0.25f;
constexpr engine::Point BANNER_SPARKLE_AT{-75, 0};
constexpr float BANNER_WORD_GAP = 5;
constexpr float BANNER_SCALE = 1.75f;
constexpr float BANNER_RIGHT_OF_CENTRE = 100;
constexpr float BANNER_RIPPLE_DROP = 25;
constexpr float BANNER_RIPPLE_TIME = 0.5f;
constexpr engine::GridSize BANNER_GRID{64, 48};
constexpr float BANNER_RIPPLE_RADIUS = 400;
constexpr int BANNER_RIPPLE_WAVES = 2;
constexpr float BANNER_RIPPLE_AMPLITUDE = 160;
constexpr float BANNER_HOLD = 0.5f;
constexpr float BANNER_FADE_OUT = 0.5f;
constexpr float BANNER_FADE_IN = 0.625f;
constexpr float SMALL_WINDOW = 480;
constexpr float SMALL_WINDOW_SCALE = 0.5f;

// The last stage speeds up.
constexpr float SPEED_UP_TIME = 3.0f;
constexpr float SPEED_UP_TO = 2.0f;

bool isCoinTarget(Target* target, Player* craft) {
    return target == craft || dynamic_cast<BeamRect*>(target) != nullptr;
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

GameScene::AnyRenderer* GameScene::AnyRenderer::create() {
    return engine::createVia<AnyRenderer>([](AnyRenderer* r) {
        return r->initWithTexture(engine::TextureCache::shared().addImage(RENDERER_IMAGE),
                                  RENDERER_CAPACITY);
    });
}

engine::Scene* GameScene::scene() {
    engine::Scene* s = engine::Scene::create();
    if (GameScene* layer = GameScene::create()) s->addChild(layer);
    return s;
}

GameScene* GameScene::create() {
    return engine::createWith<GameScene>();
}

bool GameScene::init() {
    if (!PausableLayer::init()) return false;
    _instance = this;
    return true;
}

GameScene::~GameScene() {
    if (_instance == this) _instance = nullptr;
}

void GameScene::onEnterTransitionDidFinish() {
    PausableLayer::onEnterTransitionDidFinish();
    if (_assembled) return;
    _assembled = true;
    assemble();
}

void GameScene::assemble() {
    using engine::Point;
    PlayerStatus* status = PlayerStatus::getInstance();
    status->gameOver = false;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    PlayLog::shared().setScene("game");
    PlayLog::shared().event("scene:game");

    _background = BackgroundLayer::create();
    addChild(_background, 0);
    _map = MapStageLayer::create();
    addChild(_map, 0);
    _playerLayer = PlayerLayer::create();
    addChild(_playerLayer, 0);
    // The enemy layer joins here, after the player layer, at z 0.
    // The pause dialog waits one screen above the window at z 9999999.

    _playerPosition = _playerLayer->getPlayer()->getPosition();
    _renderer = AnyRenderer::create();

    _scoreLayer = ScoreLayer::create(
        _renderer,
        CCPScaleUtil::ccrWithScale(COIN_ICON_RECT.origin.x, COIN_ICON_RECT.origin.y,
                                   COIN_ICON_RECT.size.width, COIN_ICON_RECT.size.height));
    _scoreLayer->updateLabel(status->currentScore());
    addChild(_scoreLayer);

    _beamGauge = BeamLifeGauge::create();
    addChild(_beamGauge);
    _playerLayer->setEnergyGauge(_beamGauge->getLifeGauge());

    engine::Texture2D* texture = _renderer->getTexture();
    Point pausePosition =
        CCPScaleUtil::ccpWithScale(win.width - PAUSE_RIGHT, win.height - PAUSE_BELOW);
    engine::Sprite* pauseNormal = engine::Sprite::createWithTexture(texture, PAUSE_RECT);
    pauseNormal->setScale(PAUSE_SCALE);
    pauseNormal->setPosition(pausePosition);
    engine::Sprite* pausePressed = engine::Sprite::createWithTexture(texture, PAUSE_RECT);
    pausePressed->setScale(PAUSE_SCALE);
    pausePressed->setColor(PAUSE_PRESSED_COLOR);
    pausePressed->setPosition(pausePosition);
    auto* pauseItem = CCMenuItemSpriteRendererBatchNode::create(pauseNormal, pausePressed, this,
                                                                &GameScene::pause, _renderer);
    _pauseMenu = engine::Menu::create(pauseItem);
    _pauseMenu->setPosition(pausePosition);
    addChild(_pauseMenu);

    _controller =
        ControllerLayer::create(_renderer, MOVE_BUTTON_RECT, true, false, ACTION_BUTTON_RECT);
    _controller->setOnTouchDelegate(this);
    _controller->setIsTouchable(true);
    addChild(_controller);

    int lifeMax = status->lifeMax();
    _lifeLayer = LifePointLayer::create(
        _renderer, HEART_RECT, lifeMax,
        CCPScaleUtil::ccpWithScale(
            win.width - HEART_PITCH * static_cast<float>(lifeMax) - HEARTS_RIGHT,
            win.height - HEARTS_BELOW),
        CCPScaleUtil::xWithScale(HEART_SPACING));
    _lifeLayer->setLife(status->currentLife());
    addChild(_lifeLayer);

    addChild(_renderer);

    _followLogic = FollowLogic::create();
    _followLogic->setPlayer(_playerLayer->getPlayer());
    _followLogic->setUfoBeamSprite(_playerLayer->getUfoBeam());
    _followLogic->setDelegate(this);
    addChild(_followLogic);

    _muted = false;
    _coinPool = CoinPool::create(texture, FLYING_COIN_RECT);
    _supercoinTime = false;

    _shake = CCShake::createWithDuration(SHAKE_DURATION, CCPScaleUtil::xWithScale(SHAKE_STRENGTH),
                                         CCPScaleUtil::yWithScale(SHAKE_STRENGTH));
    _shake->setTag(TAG_SHAKE);
    _shake->initialX = 0;
    _shake->initialY = 0;
    _shake->restoreOnStop = true;

    setKeypadEnabled(true);
    setTouchEnabled(true);
    startFrameStep();

    Sound::getInstance()->stopAllSounds();
    Sound::getInstance()->bgm(SOUND_BGM3);
    _speedFactor = 1.0f;
    _bombSoundPending = false;
    _lastStageType = CurrentStageManager::getInstance()->getStageType();

    // A first round with a saved level above 1 offers the restart dialog here, once the
    // dialogs exist; until then every run starts with its banner.
    scheduleOnce(schedule_selector(GameScene::infoLevel), BANNER_DELAY);
}

void GameScene::startFrameStep() {
    scheduleUpdate();
    _frameStepScheduled = true;
}

void GameScene::stopFrameStep() {
    unscheduleUpdate();
    _frameStepScheduled = false;
}

// --- the frame step ------------------------------------------------------------------------

void GameScene::update(float frameTime) {
    double clamped = static_cast<double>(frameTime);
    float dt = clamped < MAX_FRAME_TIME ? frameTime : MAX_FRAME_TIME;

    if (_background->isLanded()) {
        _playerLayer->landing();
        stopFrameStep();
        gameClear();
        return;
    }

    float d = 0;
    if (_background->isGroundStage()) {
        _map->setNoMoreMaps(true);
        // The enemy layer's stop flag is set here too.
        speedUp();
        d = dt * _speedFactor;
    } else {
        d = static_cast<float>(static_cast<double>(dt) * PLAY_SPEED);
    }
    _playTime += d;

    _controller->update(d);
    _playerLayer->update(d);
    // The enemy layer steps here.

    Player* craft = _playerLayer->getPlayer();
    engine::Rect craftBox = craft->boundingBox();
    craftBox.origin = craft->getParent()->convertToWorldSpace(craftBox.origin);
    engine::Rect beamBox = _playerLayer->getUfoBeam()->boundingBox();

    if (_supercoinTime) _map->collisionCheck(craft, this);
    // The craft against the enemies comes here.

    if (beamBox.size.height > 0) {
        if (const engine::Vector<BeamRect*>* rects = _playerLayer->getNodesForCollision()) {
            for (BeamRect* rect : *rects) {
                if (!rect || !rect->isEnableForCollision()) break;
                _map->collisionCheck(rect, this);
                // Outside the ground stage each band is tested against the enemies too.
            }
        }
    }

    _followLogic->update(d);
    // Each flying bomb is tested against the map and the enemies here.

    if (_bombSoundPending) {
        _bombSoundPending = false;
        Sound::getInstance()->effect(EFFECT_BOMB);
    }

    keepCraftInPlayArea(craftBox);

    _background->update(d);
    _map->update(d);

    _playerPosition = craft->getPosition();
    _beamGauge->update(d);

    UfoBeam* beam = _playerLayer->getUfoBeamGauge();
    if (!_playerLayer->isBeamLocked() && beam->getPercentage() > 0) {
        _beamGauge->decreaseLife();
    } else if (!_controller->isActive(BUTTON_ACTION)) {
        _beamGauge->increaseLife();
    }

    int stage = CurrentStageManager::getInstance()->getStageType();
    if (stage != _lastStageType) {
        _lastStageType = stage;
        PlayLog::shared().event("stage:" + std::to_string(stage));
    }
}

void GameScene::keepCraftInPlayArea(const engine::Rect& box) {
    Player* craft = _playerLayer->getPlayer();
    const engine::Rect& area = GameRect::sharedGameRect()->rect();
    float x = box.origin.x, y = box.origin.y, bw = box.size.width, bh = box.size.height;
    engine::Point anchor = craft->getAnchorPoint();
    if (x < area.origin.x) craft->setPositionX(area.origin.x + bw * anchor.x);
    if (x + bw > area.size.width) craft->setPositionX(area.size.width - (bw - bw * anchor.x));
    if (y < area.origin.y) craft->setPositionY(area.origin.y + bh * anchor.y);
    if (y + bh > area.size.height)
        craft->setPositionY(craft->getPositionY() - (y + bh - area.size.height));
}

// --- input and tweens ----------------------------------------------------------------------

void GameScene::onControllerTouch(TouchStatus status, ButtonKind kind) {
    _playerLayer->onControllerTouch(status, kind);
}

void GameScene::keyBackClicked() {
    // The back key pauses like the pause button.
    pause(nullptr);
}

void GameScene::pause(engine::Ref* sender) {
    (void)sender;
    // Until the pause dialog exists, the button and the back key freeze play and thaw it again
    // (the dialog will freeze the scene on show and thaw it on dismiss in the same way).
    if (_frozen) {
        resumeAllChildren();
    } else {
        pauseAllChildren();
    }
    _frozen = !_frozen;
    PlayLog::shared().event(_frozen ? "pause" : "resume");
}

void GameScene::updateTweenAction(float value, const std::string& key) {
    if (key == TWEEN_KEY_DARK) {
        if (_darkLayer)
            _darkLayer->setOpacity(static_cast<uint8_t>(static_cast<unsigned>(value) & 0xff));
    } else if (key == TWEEN_KEY_SPEED) {
        _speedFactor = value;
    }
}

void GameScene::resetGrid(engine::Node* node) {
    if (node) node->setGrid(nullptr);
}

// --- collisions ----------------------------------------------------------------------------

GameScene::Coin* GameScene::takeCoinAt(engine::Node* tile, float scale) {
    tile->setVisible(false);
    Coin* coin = _coinPool->getObject();
    coin->setVisible(true);
    coin->setScale(scale);
    coin->setAnchorPoint(tile->getAnchorPoint());
    coin->setPosition(tile->getParent()->convertToWorldSpace(tile->getPosition()));
    coin->setTouched(false);
    _renderer->addChild(coin);
    // The renderer holds the coin now; the pool's reference went to us.
    coin->release();
    return coin;
}

void GameScene::collideWithCoin(engine::Node* tile, Target* target) {
    Player* craft = _playerLayer->getPlayer();
    if (!tile || !isCoinTarget(target, craft) || !tile->isVisible()) return;
    if (_supercoinTime && target == craft) {
        Coin* coin = takeCoinAt(tile, SUPERCOIN_FLIGHT_SCALE);
        engine::Point destination = craft->getPosition() + _playerLayer->getPosition();
        if (!coin->getMoveSequence()) {
            auto* move = engine::MoveTo::create(SUPERCOIN_FLIGHT_TIME, destination);
            // CallFuncN: the sequence must not keep its own coin alive.
            auto* done = engine::CallFuncN::create(
                [this](engine::Node* node) { coinMoveFinishedOnSuperCoinTime(node); });
            coin->setMoveAction(engine::Sequence::create(move, done), move);
        }
        coin->initMoveAction(SUPERCOIN_FLIGHT_TIME, destination);
        coin->runAction(coin->getMoveSequence());
        return;
    }
    if (dynamic_cast<BeamRect*>(target) && !_playerLayer->isBeamLocked() &&
        _playerLayer->getUfoBeamGauge()->getPercentage() > 0) {
        Coin* coin = takeCoinAt(tile, PULLED_COIN_SCALE);
        if (!coin->isInFollowList()) _followLogic->addFollower(coin);
        if (engine::Ref* sparkle = tile->getUserObject()) {
            if (auto* node = dynamic_cast<engine::Node*>(sparkle)) node->setVisible(false);
            coin->setUserObject(sparkle);
            tile->setUserObject(nullptr);
        }
    }
}

void GameScene::collideWithItem(ItemType type, Item* item, Target* target) {
    // Bomb and heart items join the map with the bombs; there is nothing to catch before.
    (void)type;
    (void)item;
    (void)target;
}

void GameScene::followLogic_onCollideWithPlayer(FollowLogic* logic, Player* player,
                                                Follower* follower) {
    (void)logic;
    (void)player;
    if (Coin* coin = dynamic_cast<Coin*>(follower)) {
        if (coin->isInFollowList()) _followLogic->removeFollower(coin);
        gotCoin(coin);
    }
}

void GameScene::followLogic_onCollideWithBeam(FollowLogic* logic, UfoBeamSprite* beam,
                                              Follower* follower) {
    (void)logic;
    (void)beam;
    (void)follower;
}

bool GameScene::isIntersectsWithEnemy(engine::Node* node, const engine::Rect& enemyRect,
                                      const engine::Rect& craftRect) const {
    (void)node;
    double w = craftRect.size.width, h = craftRect.size.height;
    engine::Rect core(static_cast<float>(craftRect.origin.x + (w - w * CRAFT_HIT_SHARE) * 0.5),
                      static_cast<float>(craftRect.origin.y + (h - h * CRAFT_HIT_SHARE) * 0.5),
                      static_cast<float>(w * CRAFT_HIT_SHARE),
                      static_cast<float>(h * CRAFT_HIT_SHARE));
    return core.intersectsRect(enemyRect);
}

void GameScene::damageToPlayer() {
    PlayerStatus* status = PlayerStatus::getInstance();
    if (status->gameOver) return;
    if (_background->isGroundStage() || _playerLayer->isDamaged()) return;
    if (PlayOptions::shared().god) return;
    if (!_muted) Sound::getInstance()->effect(EFFECT_DAMAGE);
    _playerLayer->damageAction();
    _lifeLayer->decreaseLife();
    status->setCurrentLife(_lifeLayer->currentLife());
    PlayLog::shared().event("damage");
    PlayLog::shared().event("life:" + std::to_string(status->currentLife()));
    if (status->currentLife() == 0) gameOver();
}

// --- coins ---------------------------------------------------------------------------------

void GameScene::gotCoin(Coin* coin) {
    if (engine::Ref* object = coin->getUserObject()) {
        Comfort::shared().flashWindow(this, engine::Color3B::white(), FLASH_FADE);
        if (!_muted) {
            muteWithTime(FLASH_MUTE);
            Sound::getInstance()->effect(EFFECT_FLASH);
        }
        if (auto* emitter = dynamic_cast<engine::ParticleSystem*>(object)) {
            engine::RefPtr<engine::ParticleSystem> keep(emitter);
            emitter->setVisible(true);
            emitter->setScale(SUPERCOIN_EMITTER_SCALE);
            emitter->removeFromParentAndCleanup(false);
            supercoinTimeOn(emitter);
        }
        unschedule(schedule_selector(GameScene::supercoinTimeOff));
        scheduleOnce(schedule_selector(GameScene::supercoinTimeOff), SUPERCOIN_TIME);
        coin->setUserObject(nullptr);
    }
    increaseScore();
    engine::RefPtr<Coin> keep(coin);
    coin->removeFromParentAndCleanup(true);
    scoreUp(coin);
}

void GameScene::increaseScore() {
    if (!_muted) Sound::getInstance()->effect(EFFECT_COIN);
    _scoreLayer->add(1);
    _background->addScore(1);
    PlayerStatus::getInstance()->setCurrentScore(_scoreLayer->currentScore());
    PlayLog::shared().event("coin");
}

void GameScene::scoreUp(engine::Ref* object) {
    if (object) {
        // The pool takes one reference over from whoever hands the coin back.
        object->retain();
        _coinPool->free(object);
    }
    _scoreLayer->runCoinAction();
}

void GameScene::coinMoveFinishedOnSuperCoinTime(engine::Ref* object) {
    auto* coin = dynamic_cast<Coin*>(object);
    if (!coin) return;
    increaseScore();
    engine::RefPtr<Coin> keep(coin);
    coin->removeFromParentAndCleanup(true);
    scoreUp(coin);
}

void GameScene::supercoinTimeOn(engine::ParticleSystem* emitter) {
    _playerLayer->addSupercoinEmitter(emitter);
    _supercoinTime = true;
    _map->supercoinTimeOn();
    PlayLog::shared().event("supercoin");
}

void GameScene::supercoinTimeOff(float dt) {
    (void)dt;
    _playerLayer->removeSupercoinEmitter();
    _supercoinTime = false;
    _map->supercoinTimeOff();
}

// --- level flow ----------------------------------------------------------------------------

void GameScene::infoLevel(float dt) {
    (void)dt;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* container = engine::Node::create();
    addChild(container);

    auto* sparkle = new engine::ParticleSystem();
    sparkle->autorelease();
    CommonEmitter::getInstance()->initEmitter(sparkle, BANNER_PARTICLES);
    sparkle->setDuration(BANNER_SPARKLE_TIME);
    sparkle->setAutoRemoveOnFinish(true);
    sparkle->setPosition(CCPScaleUtil::ccpWithScale(BANNER_SPARKLE_AT.x, BANNER_SPARKLE_AT.y));
    if (win.width <= SMALL_WINDOW) sparkle->setScale(SMALL_WINDOW_SCALE);
    container->addChild(sparkle);

    ScoreLabel* number = ScoreLabel::create(BANNER_DIGITS);
    number->updateWithFormat(PlayerStatus::getInstance()->currentRound(), "%d");
    number->setScale(1.0f);
    number->setPosition(0, 0);
    number->setAnchorPoint({1, 0});
    number->setOpacity(0);
    container->addChild(number);
    engine::Rect numberBox = number->boundingBox();

    engine::Sprite* word = engine::Sprite::createWithTexture(
        engine::TextureCache::shared().addImage(RENDERER_IMAGE), LEVEL_WORD_RECT);
    word->setAnchorPoint({1, 0});
    word->setPosition(numberBox.origin.x - CCPScaleUtil::xWithScale(BANNER_WORD_GAP),
                      numberBox.origin.y);
    word->setOpacity(0);
    container->addChild(word);
    engine::Rect wordBox = word->boundingBox();

    container->setContentSize({wordBox.origin.x + wordBox.size.width - numberBox.origin.x,
                               std::max(wordBox.size.height, numberBox.size.height)});
    container->setScale(BANNER_SCALE);
    container->setPosition(win.width * 0.5f + CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
                           win.height * 0.5f);

    engine::Point centre(
        container->getPositionX() - CCPScaleUtil::xWithScale(BANNER_RIGHT_OF_CENTRE),
        container->getPositionY() + CCPScaleUtil::yWithScale(BANNER_RIPPLE_DROP));
    sparkle->setPosition(container->convertToNodeSpace(centre));

    container->runAction(engine::Ripple3D::create(BANNER_RIPPLE_TIME, BANNER_GRID, centre,
                                                  CCPScaleUtil::xWithScale(BANNER_RIPPLE_RADIUS),
                                                  BANNER_RIPPLE_WAVES, BANNER_RIPPLE_AMPLITUDE));
    auto* fadeOut = engine::Spawn::create(
        engine::TargetedAction::create(number, engine::FadeOut::create(BANNER_FADE_OUT)),
        engine::TargetedAction::create(word, engine::FadeOut::create(BANNER_FADE_OUT)));
    auto* sequence = engine::Sequence::create(
        engine::DelayTime::create(BANNER_HOLD),
        engine::CallFuncN::create([this](engine::Node* n) { resetGrid(n); }),
        engine::DelayTime::create(BANNER_HOLD), fadeOut);
    container->runAction(CCRemoveSelfAtLast::create(sequence, true));

    number->runAction(engine::FadeIn::create(BANNER_FADE_IN));
    word->runAction(engine::FadeIn::create(BANNER_FADE_IN));
    Sound::getInstance()->effect(EFFECT_ENTER);
    PlayLog::shared().event("banner");
}

void GameScene::speedUp() {
    if (getActionByTag(TAG_SPEED_UP)) return;
    if (_speedFactor >= SPEED_UP_TO) return;  // the tween has run its course
    auto* tween = engine::ActionTween::create(SPEED_UP_TIME, TWEEN_KEY_SPEED, 1.0f, SPEED_UP_TO);
    tween->setTag(TAG_SPEED_UP);
    runAction(tween);
}

void GameScene::gameClear() {
    setKeypadEnabled(false);
    if (_pauseMenu) _pauseMenu->setEnabled(false);
    supercoinTimeOff();
    PlayerStatus* status = PlayerStatus::getInstance();
    status->counUpRound();
    engine::Settings& settings = engine::Settings::shared();
    int score = _scoreLayer->currentScore();
    if (score > settings.getInteger(SettingsKeys::BEST, 0)) {
        settings.setInteger(SettingsKeys::BEST, score);
        settings.flush();
    }
    tovibridge::NativeCodeLauncher::reportScore(settings.getInteger(SettingsKeys::BEST, 0));
    if (status->currentRound() > settings.getInteger(SettingsKeys::LEVEL, 0)) {
        settings.setInteger(SettingsKeys::LEVEL, status->currentRound());
        settings.flush();
    }
    tovibridge::NativeCodeLauncher::reportLevel(settings.getInteger(SettingsKeys::LEVEL, 0));
    // The clear dialog (next level or the result screen) follows once the dialogs exist.
    PlayLog::shared().event("clear");
}

void GameScene::gameOver() {
    PlayerStatus* status = PlayerStatus::getInstance();
    if (status->gameOver) return;
    supercoinTimeOff();
    stopFrameStep();
    _controller->setIsTouchable(false);
    status->gameOver = true;

    Player* craft = _playerLayer->getPlayer();
    if (engine::ParticleSystem* dead = CommonEmitter::getInstance()->createDeadEmitter()) {
        dead->setPosition(craft->getParent()->convertToWorldSpace(craft->getPosition()));
        dead->setPositionType(engine::ParticlePositionType::POSITION_GROUPED);
        if (engine::Director::getInstance()->getWinSize().width <= SMALL_WINDOW)
            dead->setScale(SMALL_WINDOW_SCALE);
        addChild(dead);
    }
    craft->stopAllActions();
    craft->setVisible(false);
    _playerLayer->beamLock();
    _followLogic->removeAllFollowers();
    Sound::getInstance()->effect(EFFECT_GAMEOVER);
    // The result screen follows 2.5 s later once it exists.
    PlayLog::shared().event("gameover");
}

void GameScene::saveScore(int n) {
    if (n == 0) return;
    CoinTotal::add(n);
}

void GameScene::muteWithTime(float seconds) {
    _muted = true;
    unschedule(schedule_selector(GameScene::unmute));
    scheduleOnce(schedule_selector(GameScene::unmute), seconds);
}

void GameScene::unmute(float dt) {
    (void)dt;
    _muted = false;
}

void GameScene::stopMusic() {
    Sound::getInstance()->stopAllSounds();
}

// --- state for tools -----------------------------------------------------------------------

bool capturePlaySnapshot(PlaySnapshot& s) {
    GameScene* g = GameScene::_instance;
    if (!g || !g->getPlayerLayer()) return false;
    PlayerStatus* status = PlayerStatus::getInstance();
    s.round = status->currentRound();
    s.stage = CurrentStageManager::getInstance()->getStageType();
    s.stageProgress = g->getBackground()->getProgress() / 200.0;
    s.score = status->currentScore();
    s.life = status->currentLife();
    s.lifeMax = status->lifeMax();
    s.total = CoinTotal::read();
    PlayerLayer* p = g->getPlayerLayer();
    s.hasBeam = true;
    s.beamPercent = static_cast<int>(std::lround(p->getUfoBeamGauge()->getPercentage()));
    s.energy =
        static_cast<int>(std::lround(p->getEnergyGauge() ? p->getEnergyGauge()->currentLife() : 0));
    engine::Point craft =
        p->getPlayer()->getParent()->convertToWorldSpace(p->getPlayer()->getPosition());
    s.craftX = craft.x;
    s.craftY = craft.y;
    s.moving = p->isMovingLeft() ? -1 : (p->isMovingRight() ? 1 : 0);
    s.beamOn = p->isBeamOn();
    s.beamLocked = p->isBeamLocked();
    s.hasFollowers = true;
    s.followers = static_cast<int>(g->getFollowLogic()->getFollowers().size());
    s.hasMap = true;
    s.coinsOnMap = 0;
    for (engine::TMXTiledMap* map : g->getMap()->getMaps()) {
        engine::TMXLayer* layer = map->layerNamed(MapStageLayer::LAYERNAME_COIN);
        if (!layer) continue;
        s.coinsOnMap += layer->countVisibleTiles();
    }
    s.superCoin = g->isSupercoinTime();
    return true;
}
