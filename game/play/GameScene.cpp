/*
 * Drives one run of play: it waits for the scene transition to end, assembles the layers in order
 * of dependence, then steps them by hand from a single update(). Each step moves the controller,
 * craft and enemies, runs the collision passes, holds the craft inside the play area, scrolls the
 * backdrop and map, and lastly settles the beam's energy. When the backdrop has landed, the step
 * unschedules itself and hands over to gameClear().
 */
#include "game/play/GameScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/controls/ControllerLayer.h"
#include "game/effects/CommonEmitter.h"
#include "game/enemies/EnemyFactory.h"
#include "game/enemies/EnemyLayer.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/player/BeamLifeGauge.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"
#include "game/player/UfoBeam.h"
#include "game/screens/SandboxScene.h"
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

constexpr float MAX_FRAME_TIME = 0.04f;  // s: a slow frame must not move things through each other
constexpr double PLAY_SPEED = 1.1;       // play time runs a little faster than frame time
constexpr size_t TRANSIENT_CHILDREN = 8;
// Quads of a busy frame without its particle effects (a frame draws about 250).
constexpr size_t FIELD_QUADS = 2048;
// The sandbox's one factory spawns in every stage that has enemies.
constexpr int SANDBOX_STAGES =
    StageType::Space | StageType::Aurora | StageType::Laputa | StageType::Cloud | StageType::Sky;
constexpr int SANDBOX_FAST_FORWARD = 3000;  // steps at most per stage (two minutes)

}  // namespace

// --- creation ------------------------------------------------------------------------------

engine::Scene* GameScene::scene() {
    engine::Scene* s = engine::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, but an empty one.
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
    // During a change from one game to the next, the new scene may register before the old one is
    // destroyed. The old one must then leave the pointer and the pooled effects alone, because the
    // new game is using them.
    if (_instance != this) return;
    _instance = nullptr;
    // The pooled effects belong to a game; the next one may run on another device.
    CommonEmitter::getInstance()->releasePooled();
}

void GameScene::onEnterTransitionDidFinish() {
    PausableLayer::onEnterTransitionDidFinish();
    // A second call must not build the field again on top of the first.
    if (_assembled) return;
    _assembled = true;
    assemble();
}

void GameScene::assemble() {
    PlayerStatus* status = PlayerStatus::getInstance();
    status->gameOver = false;
    // Null in a normal game; the choice of enemies and backdrop below hangs on this.
    const SandboxScene::Setup* sandbox = SandboxScene::current();
    const char* sceneName = sandbox ? "sandbox" : "game";
    PlayLog::shared().setScene(sceneName);
    PlayLog::shared().event(std::string(PlayEvent::SCENE_PREFIX) + sceneName);
    // The effects of play are made now, not when the first bomb bursts.
    const auto bursts = static_cast<size_t>(MapStageLayer::bombItemsInView(status->currentRound()));
    CommonEmitter::getInstance()->warmPools(bursts);

    _background = BackgroundLayer::create();
    addChild(_background, 0);
    _map = MapStageLayer::create();
    addChild(_map, 0);
    _playerLayer = PlayerLayer::create();
    addChild(_playerLayer, 0);
    if (sandbox) {
        // One kind, spawning whatever the stage, over the backdrop asked for.
        _enemyLayer =
            EnemyLayer::createForKind(_playerLayer->getPlayer(), sandbox->kind, SANDBOX_STAGES);
        // Fast-forward the backdrop through the stages before, each until it has arrived.
        while (CurrentStageManager::getInstance()->getStageType() < sandbox->stage) {
            _background->changeStage();
            // 3000 steps of 0.04 s make the 120 s limit, which ends this loop even if the stage
            // never reports its arrival.
            for (int i = 0;
                 i < SANDBOX_FAST_FORWARD && !_background->getCurrentStage()->isArrived(); ++i)
                _background->update(MAX_FRAME_TIME);
        }
    } else {
        _enemyLayer = EnemyLayer::create(_playerLayer->getPlayer());
    }
    addChild(_enemyLayer, 0);
    warmEffects(bursts);
    // The pause dialog waits one screen above the window.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _pauseDialog = PauseMenuLayer::createWithFile("pause_bg.png", "btn_retry2.png",
                                                  "btn_title2.png", "btn_cancel2.png");
    if (_pauseDialog) {
        _pauseDialog->setAnchorPoint(engine::Point(0.5f, 0.5f));
        // The centre sits at 1.5 window heights: 720 for a window of 480, so a dialog no taller
        // than the window is wholly out of sight.
        _pauseDialog->setPosition(win.width * 0.5f, win.height * 1.5f);
        _pauseDialog->setDelegate(this);
        addChild(_pauseDialog, Z_PAUSE_DIALOG);
    }

    _playerPosition = _playerLayer->getPlayer()->getPosition();
    _hud = GameHud::create(
        status->currentScore(), status->currentLife(), status->lifeMax(),
        [this](engine::Ref* sender) { pause(sender); }, this);
    addChild(_hud);
    // The HUD builds the gauge, so this link has to wait until both layers exist.
    _playerLayer->setEnergyGauge(_hud->getBeamGauge()->getLifeGauge());

    _followLogic = FollowLogic::create();
    _followLogic->setPlayer(_playerLayer->getPlayer());
    _followLogic->setUfoBeamSprite(_playerLayer->getUfoBeam());
    _followLogic->setDelegate(this);
    addChild(_followLogic);
    _map->setFollowLogic(_followLogic);

    _muted = false;
    makeCoinPool();
    _supercoinTime = false;

    _shake = CCShake::createWithDuration(SHAKE_DURATION, CCPScaleUtil::xWithScale(SHAKE_STRENGTH),
                                         CCPScaleUtil::yWithScale(SHAKE_STRENGTH));
    _shake->setTag(TAG_SHAKE);
    _shake->initialX = 0;
    _shake->initialY = 0;
    _shake->restoreOnStop = true;

    setKeypadEnabled(true);
    setTouchEnabled(true);
    // Stepping may start only now, since update() uses the layers made above without checking for
    // null.
    startFrameStep();

    Sound::getInstance()->stopAllSounds();
    Sound::getInstance()->bgm(SOUND_BGM3);
    _speedFactor = 1.0f;
    _bombSoundPending = false;
    // The opening stage is the starting point, so noteStageChange() logs only changes from it.
    _lastStageType = CurrentStageManager::getInstance()->getStageType();

    Comfort::shared().prepareFlash();
    // The banner, a super coin's flash, the dark layer and a dialog come and go in play.
    reserveChildren(getChildrenCount() + TRANSIENT_CHILDREN);
    openLevel();
}

void GameScene::warmEffects(size_t bursts) {
    // What can run its own step or timers at once: every burst (bombs run actions only), every
    // spare enemy and bullet.
    size_t movers = bursts, deaths = 0;
    // With 6 bursts and two factories holding 10 and 20 spares, movers ends at 36.
    for (EnemyFactory* factory : _enemyLayer->getFactories()) {
        movers += factory->getSpareCount();
        // A negative count is raised to 0 first, as the cast would turn it into a huge unsigned
        // number.
        deaths += static_cast<size_t>(std::max(0, factory->getMostDeathPuffs()));
    }
    CommonEmitter* effects = CommonEmitter::getInstance();
    // Must come before the quads are reserved, because pooledParticles() is read there and puffs
    // made later would be left out of the sum.
    effects->warmEnemyDeaths(deaths);
    // The busiest frame: the field with every pooled effect at its fullest.
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer())
        renderer->reserveQuads(FIELD_QUADS + effects->pooledParticles());
    engine::Director::getInstance()->getScheduler()->reserveTimers(movers);
}

// The flag mirrors the scheduling for isFrameStepRunning(). Start and stop the step through this
// pair, or the flag goes stale.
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
    // A hitch of 0.1 s is stepped as 0.04 s, so play slows down for a moment instead of leaping
    // ahead.
    float dt = clamped < MAX_FRAME_TIME ? frameTime : MAX_FRAME_TIME;

    // The backdrop moves near the end of a step, so a landing is noticed here on the next frame,
    // before anything else moves.
    if (_background->isLanded()) {
        _playerLayer->landing();
        stopFrameStep();
        gameClear();
        return;
    }

    float d = 0;
    bool groundStage = _background->isGroundStage();
    // On the ground stage the tweened _speedFactor replaces PLAY_SPEED: a frame of 0.02 s steps
    // 0.02 at a factor of 1 and 0.04 at a factor of 2. This branch runs on every frame of that
    // stage, so speedUp() and both setters must bear repeated calls.
    if (groundStage) {
        _map->setNoMoreMaps(true);
        _enemyLayer->setStopSpawning(true);
        speedUp();
        d = dt * _speedFactor;
    } else {
        // A frame of 0.02 s gives 0.022 s of play.
        d = static_cast<float>(static_cast<double>(dt) * PLAY_SPEED);
    }
    _playTime += d;
    PlayLog::shared().advancePlayTime(d);

    ControllerLayer* controller = _hud->getController();
    controller->update(d);
    _playerLayer->update(d);
    _enemyLayer->update(d);
    // Placed right after the enemies' step, so the passes below do not meet followers that their
    // factory has thrown away.
    dropGoneFromBeam();

    Player* craft = _playerLayer->getPlayer();
    // Measured after the craft has moved, for keepCraftInPlayArea() below. Only the origin is
    // converted and the size stays in the parent's units, so the parent has to be unscaled and
    // unrotated.
    engine::Rect craftBox = craft->boundingBox();
    craftBox.origin = craft->getParent()->convertToWorldSpace(craftBox.origin);
    engine::Rect beamBox = _playerLayer->getUfoBeam()->boundingBox();

    // In this step the craft itself is tested against the map only during super-coin time;
    // otherwise the map is tested against the beam and the bombs alone.
    if (_supercoinTime) _map->collisionCheck(craft, this);
    _enemyLayer->collisionCheck(craft, this);

    if (beamBox.size.height > 0) {
        if (const engine::Vector<BeamRect*>* rects = _playerLayer->getNodesForCollision()) {
            for (BeamRect* rect : *rects) {
                // The rects in use must stand at the front of the list: the first null or disabled
                // one ends the pass, and those after it are not tested.
                if (!rect || !rect->isEnableForCollision()) break;
                _map->collisionCheck(rect, this);
                // On the ground stage the beam still gathers from the map but is no longer tested
                // against enemies; bombs are tested against both.
                if (!groundStage) _enemyLayer->collisionCheck(rect, this);
            }
        }
    }

    _followLogic->update(d);
    for (PlayerLayer::Bomb* bomb : _playerLayer->getBombs()) {
        // A null slot ends the list, whereas a bomb that is idle or finished is merely passed
        // over.
        if (!bomb) break;
        if (!bomb->isFlying() || bomb->isFinished()) continue;
        _map->collisionCheck(bomb, this);
        _enemyLayer->collisionCheck(bomb, this);
    }

    // Waits until the passes are over, so several bursts in one step share one sound.
    if (_bombSoundPending) playBombSound();

    keepCraftInPlayArea(craftBox);

    // Scrolled only after the passes, which therefore test this step's craft against the map as
    // the last step left it.
    _background->update(d);
    _map->update(d);

    _playerPosition = craft->getPosition();
    BeamLifeGauge* beamGauge = _hud->getBeamGauge();
    beamGauge->update(d);

    UfoBeam* beam = _playerLayer->getVisibleBeam();
    // An unlocked beam drains the gauge for as long as any of it is out, even after the button is
    // released. Otherwise the gauge refills only while the button is up, so holding the button
    // with a locked or absent beam changes nothing.
    if (!_playerLayer->isBeamLocked() && beam->getPercentage() > 0) {
        beamGauge->decreaseLife();
    } else if (!controller->isActive(BUTTON_ACTION)) {
        beamGauge->increaseLife();
    }

    noteStageChange();
}

void GameScene::noteStageChange() {
    int stage = CurrentStageManager::getInstance()->getStageType();
    if (stage != _lastStageType) {
        _lastStageType = stage;
        PlayLog::shared().event(PlayEvent::STAGE_PREFIX + std::to_string(stage));
    }
}

// The area's width and height are read as the coordinates of its right and top edges. Each
// correction turns an edge into a position through the anchor: with a box 40 wide and an anchor of
// 0.5, the craft stops at 20 on the left of an area starting at 0, and at 300 on the right when
// the width is 320. The top instead shifts the craft down by the overshoot, so a box reaching 486
// under a limit of 480 moves by 6.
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
    // Behind the pause dialog a press would throw a bomb that flies on through the freeze,
    // and a release would shrink the beam: presses are dropped, releases wait for the thaw.
    if (_frozen) {
        // Kind 2 sets the bit worth 4. Several buttons can be remembered together, and a repeated
        // release of one counts once.
        if (status == TOUCH_ENDED) _releasedWhileFrozen |= 1u << kind;
        return;
    }
    if (status == TOUCH_BEGAN) _hud->noteControllerPress(kind);
    _playerLayer->onControllerTouch(status, kind);
}

// Takes the values of both tweens, told apart by key; an unknown key is ignored.
void GameScene::updateTweenAction(float value, const std::string& key) {
    if (key == TWEEN_KEY_DARK) {
        // The layer comes and goes with its dialog, so a value may arrive when there is none.
        // Values have to stay within 0 to 255: 180.7 becomes 180, but 256 would wrap round to 0.
        if (_darkLayer)
            _darkLayer->setOpacity(static_cast<uint8_t>(static_cast<unsigned>(value) & 0xff));
    } else if (key == TWEEN_KEY_SPEED) {
        _speedFactor = value;
    }
}

void GameScene::resetGrid(engine::Node* node) {
    if (node) node->setGrid(nullptr);
}
