/*
 * Runs the player's side of a round: the craft's hover and steering, the tractor beam, and the
 * bombs with their bursts. Button events set movement and beam flags and throw bombs; update()
 * then moves the craft, places the beam on it, steps the beam and recycles spent bombs. The beam
 * extends from update() but shrinks in a separately scheduled selector, and the two are
 * coordinated through _beamOn, _retracting and _beamLocked. What a burst touches comes back
 * through the delegate calls, which damage enemies and bullets or set off bomb items as further
 * explosions.
 */
#include "game/player/PlayerLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/TextureCache.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/Comfort.h"
#include "game/app/GameRect.h"
#include "game/app/PlayerStatus.h"
#include "game/audio/Sound.h"
#include "game/effects/CommonEmitter.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemySprite.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/stage/Item.h"
#include "game/stage/MapStageLayer.h"

const std::string PlayerLayer::TWEEN_KEY_AIR = "air";

namespace {

const char* const PLAYER_IMAGE = "player.png";
constexpr size_t CRAFT_BATCH_CAPACITY = 29;
constexpr size_t CAUGHT_ROOM = 256;  // enemies and bullets the beam holds at once, up front
// Above the sparkle at 1 and the particle batch at 0, so the craft and bombs are drawn over both.
constexpr int CRAFT_BATCH_Z = 2;
constexpr size_t PARTICLE_BATCH_CAPACITY = 2000;
constexpr float CRAFT_FRAME_SIZE = 112.0f;
constexpr float CRAFT_SECOND_FRAME_X = 114.0f;
constexpr float CRAFT_FRAME_DELAY = 0.25f;  // s
constexpr float HOME_X_SHARE = 0.5f;        // of the play area
constexpr float HOME_Y_SHARE = 0.75f;
const engine::Point BEAM_ANCHOR(0.5f, 0.75f);
constexpr float BEAM_OFFSET_FACTOR = 1.5f;  // of the craft's height below its anchor

constexpr float BASE_SPEED = 250.0f;  // units per second
constexpr float SPEED_FACTOR_LEVEL_2 = 1.5f;
constexpr float SPEED_FACTOR_LEVEL_3 = 2.0f;
constexpr float RETURN_STEP = 3.0f;  // units per frame, whatever the frame time

constexpr float AIR_HEIGHT = 12.0f;
constexpr float AIR_HALF_PERIOD = 0.5f;  // s up, and as long down
constexpr float AIR_EASE_RATE = 2.0f;

constexpr float BLINK_DURATION = 3.5f;  // s
constexpr int BLINK_TIMES = 35;
constexpr float SHAKE_DURATION = 0.25f;  // s
constexpr float SHAKE_STRENGTH = 5.0f;

constexpr float LANDING_DURATION = 2.0f;  // s
constexpr double LANDING_X_SHARE = 0.65;
constexpr double LANDING_END_Y_SHARE = 0.175;
constexpr double LANDING_CONTROL_Y_SHARE = 0.4;

constexpr float SMALL_SCREEN_EMITTER_SCALE = 0.65f;
constexpr float SUPERCOIN_RADIAL_ACCEL = 120.0f;
constexpr int SUPERCOIN_EMITTER_Z = 1;

constexpr float BEAM_EXTEND_RATE = 200.0f * 1.5f;       // percent per second of play time
constexpr float BEAM_RETRACT_RATE = 4.0f * 1.5f * 100;  // percent per second of frame time
constexpr float BEAM_TAP_TIME = 0.0625f;      // s a press must last before a retracted beam moves
constexpr float BEAM_LOCK_EXTENSION = 20.0f;  // percent a locked beam may reach
constexpr float RAINBOW_STEP = 0.2f;          // s per colour
constexpr float RAINBOW_SPEED = 5.0f;
constexpr float MAX_FRAME_TIME = 0.04f;  // s
constexpr size_t BOMB_LIST_RESERVE = 32;
constexpr engine::Rect BURST_RECT{0, 114, 144, 144};  // on "player.png"

}  // namespace

PlayerLayer* PlayerLayer::create() {
    return engine::createWith<PlayerLayer>();
}

PlayerLayer::~PlayerLayer() {
    // The rainbow is not run by an action manager; let go of the beam explicitly.
    if (_rainbow && _rainbow->getTarget()) _rainbow->stop();
}

// The order matters: the rainbow needs the beam as its target, the beam sprite copies the beam's
// anchor, and the first airAction() needs the craft, _homePosition and _airHeight. A missing
// texture or a part that cannot be made fails the whole layer.
bool PlayerLayer::init() {
    if (!engine::Layer::init()) return false;
    // Catching enemies must not allocate in the collision passes.
    _suckedEnemies.reserve(CAUGHT_ROOM);
    const GameRect* play = GameRect::sharedGameRect();
    const float w = play->width();
    const float h = play->height();

    engine::Texture2D* texture = engine::TextureCache::shared().addImage(PLAYER_IMAGE);
    if (!texture) return false;

    _ufoBeam = UfoBeam::create();
    if (!_ufoBeam) return false;
    _ufoBeam->setAnchorPoint(BEAM_ANCHOR);
    addChild(_ufoBeam);

    std::vector<engine::FiniteTimeAction*> tints;
    const engine::Color3B colours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},    {0, 255, 255},
                                       {255, 255, 0}, {255, 0, 255}, {255, 255, 255}};
    for (const engine::Color3B& c : colours)
        tints.push_back(engine::TintTo::create(RAINBOW_STEP, c.r, c.g, c.b));
    // Seven tints of 0.2 s make a 1.4 s loop. updateBeam() steps it at five times play time, so
    // the beam runs through the colours in 0.28 s.
    _rainbow = engine::RepeatForever::create(engine::Sequence::createWithArray(tints));
    if (!_rainbow) return false;
    // Started by hand instead of through runAction(), so the colours advance when updateBeam()
    // steps them and stand still while the beam is off.
    _rainbow->startWithTarget(_ufoBeam);

    _beamEndSelector = schedule_selector(PlayerLayer::beamEnd);
    _beamOn = false;
    _beamTime = 0;
    _retracting = false;
    _beamLocked = false;

    _bombPool = BombPool::create(texture);
    _burstPool = BurstPool::create(
        texture, CCPScaleUtil::ccrWithScale(BURST_RECT.origin.x, BURST_RECT.origin.y,
                                            BURST_RECT.size.width, BURST_RECT.size.height));
    _bombs.reserve(BOMB_LIST_RESERVE);
    _recycled.reserve(BOMB_LIST_RESERVE);
    // Bombs and bursts, with their actions and timers, for every bomb item two chunks hold
    // going off at once, made at level start: a chain of bursts makes nothing in play. Only
    // more bombs carried than that still grow the pools.
    const auto ahead = static_cast<size_t>(
        MapStageLayer::bombItemsInView(PlayerStatus::getInstance()->currentRound()));
    _bombPool->fill(ahead);
    _burstPool->fill(ahead);
    // Each burst schedules its own collision pass when it enters the scene, hence one timer per
    // burst.
    engine::Director::getInstance()->getScheduler()->reserveTimers(ahead);

    _renderer = engine::SpriteBatchNode::createWithTexture(texture, CRAFT_BATCH_CAPACITY);
    // Room for every pooled ring at its fullest: a chain of bursts grows nothing.
    _particleBatch = engine::ParticleBatchNode::createWithTexture(
        nullptr,
        std::max(PARTICLE_BATCH_CAPACITY, CommonEmitter::getInstance()->pooledRingParticles()));
    if (!_renderer || !_particleBatch) return false;
    addChild(_renderer, CRAFT_BATCH_Z);
    addChild(_particleBatch, 0, TAG_PARTICLE_BATCH);
    _particleBatch->reserveChildren(_particleBatch->getChildrenCount() + ahead);  // their rings

    const engine::Rect firstFrame =
        CCPScaleUtil::ccrWithScale(0, 0, CRAFT_FRAME_SIZE, CRAFT_FRAME_SIZE);
    _player = Player::createWithTexture(texture, firstFrame);
    if (!_player) return false;
    _homePosition = engine::Point(w * HOME_X_SHARE, h * HOME_Y_SHARE);
    _player->setPosition(_homePosition);

    engine::Animation* animation = engine::Animation::create();
    animation->addSpriteFrameWithTexture(texture, firstFrame);
    animation->addSpriteFrameWithTexture(
        texture,
        CCPScaleUtil::ccrWithScale(CRAFT_SECOND_FRAME_X, 0, CRAFT_FRAME_SIZE, CRAFT_FRAME_SIZE));
    // Two frames of 0.25 s give a half-second loop.
    animation->setDelayPerUnit(CRAFT_FRAME_DELAY);
    engine::Action* fly = engine::RepeatForever::create(engine::Animate::create(animation));
    fly->setTag(TAG_ANIMATION);
    _player->runAction(fly);
    _renderer->addChild(_player);

    _ufoBeamSprite = UfoBeamSprite::create();
    if (!_ufoBeamSprite) return false;
    // The same anchor as the drawn beam, because placeBeam() gives both the same position. This
    // sprite is fully transparent and supplies the rectangles that getNodesForCollision() hands
    // out.
    _ufoBeamSprite->setAnchorPoint(_ufoBeam->getAnchorPoint());
    _ufoBeamSprite->setOpacity(0);
    _ufoBeamSprite->setUfoBeam(_ufoBeam);
    addChild(_ufoBeamSprite);

    _movingLeft = _movingRight = false;
    const int speedLevel = PlayerStatus::getInstance()->property2Level();
    // Before screen scaling this gives 375 units per second at level 2 and 500 at level 3; any
    // other level keeps 250.
    const float speedFactor = speedLevel == 3   ? SPEED_FACTOR_LEVEL_3
                              : speedLevel == 2 ? SPEED_FACTOR_LEVEL_2
                                                : 1.0f;
    _maxSpeed = CCPScaleUtil::xWithScale(BASE_SPEED) * speedFactor;
    _returnStep = CCPScaleUtil::yWithScale(RETURN_STEP);
    _airHeight = CCPScaleUtil::yWithScale(AIR_HEIGHT);
    // Distance from the craft's position down to the beam's. A craft 112 high with its anchor at
    // 0.5 would put the beam 84 lower.
    _beamOffset =
        _player->getContentSize().height * _player->getAnchorPoint().y * BEAM_OFFSET_FACTOR;

    airAction();
    reserveChildren(getChildrenCount() + 1);  // a super coin's sparkle
    return true;
}

// d is play time in seconds. The craft moves before placeBeam(), so the beam is placed from this
// frame's position and not the last one.
void PlayerLayer::update(float d) {
    if (_supercoinEmitter) _supercoinEmitter->setPosition(_player->getPosition());

    if (!_movingLeft && !_movingRight) {
        airAction();
    } else {
        // The hover tween writes the craft's y every frame and would undo the return to the home
        // height if it kept running.
        stopActionByTag(TAG_AIR);
        // Back to the hover height a fixed step per frame, so the return looks the same at any
        // frame rate the game runs at.
        const float y = _player->getPositionY();
        const float diff = y - _homePosition.y;
        // Snapping within one step keeps the craft from overshooting and swinging around the home
        // height. With a step of 3, an offset of 7 goes to 4, then 1, then 0.
        if (std::fabs(diff) <= _returnStep) {
            _player->setPositionY(_homePosition.y);
        } else {
            _player->setPositionY(diff > 0 ? y - _returnStep : y + _returnStep);
        }
        const float dx = d * _maxSpeed;
        _player->setPositionX(_player->getPositionX() + (_movingLeft ? -dx : dx));
    }

    placeBeam();
    updateBeam(d);
    recycleBombs(false);
}

// Starts the hover unless it is already running, so update() can call it every frame. The craft
// eases up by _airHeight in half a second and comes down in another. The tweens run on the layer,
// which receives each value in updateTweenAction() and passes it to the craft.
void PlayerLayer::airAction() {
    if (getActionByTag(TAG_AIR)) return;
    const float low = _homePosition.y;
    const float high = _homePosition.y + _airHeight;
    if (!_airAction) {
        _airUp = engine::ActionTween::create(AIR_HALF_PERIOD, TWEEN_KEY_AIR, low, high);
        _airUpEase = engine::EaseOut::create(_airUp, AIR_EASE_RATE);
        _airDown = engine::ActionTween::create(AIR_HALF_PERIOD, TWEEN_KEY_AIR, high, low);
        _airSequence = engine::Sequence::createWithTwoActions(_airUpEase, _airDown);
        _airAction = engine::RepeatForever::create(_airSequence);
        _airAction->setTag(TAG_AIR);
    } else {
        // Reached only when no hover is running, so the kept tweens can be reset in place. The
        // ease, sequence and repeat around them still point to the same objects and need no
        // rebuilding.
        _airUp->initWithDuration(AIR_HALF_PERIOD, TWEEN_KEY_AIR, low, high);
        _airDown->initWithDuration(AIR_HALF_PERIOD, TWEEN_KEY_AIR, high, low);
    }
    runAction(_airAction);
}

void PlayerLayer::updateTweenAction(float value, const std::string& key) {
    if (key == TWEEN_KEY_AIR) _player->setPositionY(value);
}

// The last direction pressed wins, and a release clears only its own flag. Holding left, then
// pressing right, moves right; letting go of left changes nothing, and letting go of right stops
// the craft even if left is still down.
void PlayerLayer::onControllerTouch(TouchStatus status, ButtonKind kind) {
    if (status == TOUCH_MOVED) return;
    const bool began = status == TOUCH_BEGAN;
    const bool ended = status == TOUCH_ENDED;
    switch (kind) {
        case BUTTON_LEFT:
            if (began) {
                _movingLeft = true;
                _movingRight = false;
            } else if (ended) {
                _movingLeft = false;
            }
            break;
        case BUTTON_RIGHT:
            if (began) {
                _movingLeft = false;
                _movingRight = true;
            } else if (ended) {
                _movingRight = false;
            }
            break;
        case BUTTON_ACTION:
            if (began) {
                // A locked beam does not swallow the press: the craft shakes, bombs are still
                // thrown, and updateBeam() lets the beam out briefly before pulling it back.
                if (_beamLocked) shake();
                _beamOn = true;
                shotBomb();
                if (_retracting) {
                    // A press while shrinking holds the length where it is.
                    unschedule(_beamEndSelector);
                    _retracting = false;
                }
            } else if (ended) {
                _beamOn = false;
                // When the beam is already shrinking, its selector is scheduled and must not be
                // scheduled again.
                if (!_retracting) startRetracting();
            }
            break;
    }
}

// Both sets of actions stop first, since the hover would overwrite the y of the curve. update()
// must not run during the landing, because with no direction held it would start the hover again.
void PlayerLayer::landing() {
    stopAllActions();
    _player->stopAllActions();
    const GameRect* play = GameRect::sharedGameRect();
    const double w = play->width();
    const double h = play->height();
    engine::BezierConfig curve;
    // Both control points and the end share one x, so the craft swings over to that column and
    // then sinks. In a 1000 by 1000 play area the control points are at (650, 400) and the end at
    // (650, 175).
    curve.controlPoint1 = engine::Point(static_cast<float>(LANDING_X_SHARE * w),
                                        static_cast<float>(LANDING_CONTROL_Y_SHARE * h));
    curve.controlPoint2 = curve.controlPoint1;
    curve.endPosition = engine::Point(static_cast<float>(LANDING_X_SHARE * w),
                                      static_cast<float>(LANDING_END_Y_SHARE * h));
    _player->runAction(engine::BezierTo::create(LANDING_DURATION, curve));
    _ufoBeam->setPercentage(0);
}

// Blinks the craft 35 times in 3.5 s, one blink per 0.1 s. A hit during the blink does not extend
// it, and the early return also keeps the single stored action from being run twice at once.
void PlayerLayer::damageAction() {
    if (_player->getActionByTag(TAG_BLINK)) return;
    if (!_blinkAction) {
        _blinkAction = engine::Blink::create(BLINK_DURATION, BLINK_TIMES);
        _blinkAction->setTag(TAG_BLINK);
    }
    _player->runAction(_blinkAction);
}

void PlayerLayer::stopDamageAction() {
    _player->stopActionByTag(TAG_BLINK);
    // Blink works by toggling visibility, so stopping it halfway could leave the craft hidden.
    _player->setVisible(true);
}

bool PlayerLayer::isDamaged() const {
    // The running blink is itself the damaged state; there is no separate flag. Anything that
    // stops the craft's actions, as landing() does, therefore ends the state too.
    return _player->getActionByTag(TAG_BLINK) != nullptr;
}

void PlayerLayer::pauseSchedulerAndActions() {
    engine::Layer::pauseSchedulerAndActions();
    // The beam sound is played by Sound, not by an action of this layer, so it has to be paused
    // alongside it.
    Sound::getInstance()->pauseEffect(EFFECT_UFO_BEAM);
}

void PlayerLayer::resumeSchedulerAndActions() {
    engine::Layer::resumeSchedulerAndActions();
    Sound::getInstance()->resumeEffect(EFFECT_UFO_BEAM);
}

void PlayerLayer::shake() {
    if (!Comfort::shared().shakes()) return;
    if (!_shakeAction) {
        _shakeAction = CCShake::createWithDuration(SHAKE_DURATION,
                                                   CCPScaleUtil::yWithScale(SHAKE_STRENGTH), 0);
        _shakeAction->setTag(TAG_SHAKE);
    }
    // There is one stored shake, so it is stopped before it runs again; a new shake restarts the
    // quarter second.
    _player->stopActionByTag(TAG_SHAKE);
    _player->runAction(_shakeAction);
}

void PlayerLayer::addSupercoinEmitter(engine::ParticleSystem* emitter) {
    if (!emitter) return;
    // A second sparkle replaces the first instead of leaving it behind on the layer.
    if (_supercoinEmitter && _supercoinEmitter != emitter) removeSupercoinEmitter();
    _supercoinEmitter = emitter;
    if (CCPScaleUtil::isIphone3()) emitter->setScale(SMALL_SCREEN_EMITTER_SCALE);
    emitter->setRadialAccel(SUPERCOIN_RADIAL_ACCEL);
    // Grouped particles move along with their emitter, so the whole sparkle follows the craft as
    // update() repositions it.
    emitter->setPositionType(engine::ParticlePositionType::POSITION_GROUPED);
    const engine::Size craft = _player->getContentSize();
    emitter->setPosition(craft.width * 0.5f, craft.height * 0.5f);
    if (emitter->getParent() != this) {
        // Without cleanup, the emitter keeps its scheduled updates while it changes parents.
        if (emitter->getParent()) emitter->removeFromParentAndCleanup(false);
        addChild(emitter, SUPERCOIN_EMITTER_Z);
    }
}

void PlayerLayer::removeSupercoinEmitter() {
    if (!_supercoinEmitter) return;
    _supercoinEmitter->removeFromParentAndCleanup(true);
    // update() takes a null emitter to mean that there is no sparkle to move.
    _supercoinEmitter = nullptr;
}

// --- beam --------------------------------------------------------------------------------

const engine::Vector<BeamRect*>* PlayerLayer::getNodesForCollision() const {
    // Null until init() has made the beam sprite; the list belongs to that sprite.
    return _ufoBeamSprite ? &_ufoBeamSprite->getBeamRects() : nullptr;
}

void PlayerLayer::placeBeam() {
    const engine::Point at(_player->getPositionX(), _player->getPositionY() - _beamOffset);
    _ufoBeam->setPosition(at);
    _ufoBeamSprite->setPosition(at);
}

// The beam extends only while the button is held and the gauge has energy; without a gauge it
// counts as empty. Running out of energy with the button down therefore starts the shrinking just
// as a release does.
void PlayerLayer::updateBeam(float d) {
    const bool energyLeft = _energyGauge && _energyGauge->currentLife() > 0;
    if (_beamOn && energyLeft) {
        if (_beamTime == 0) Sound::getInstance()->effect(EFFECT_UFO_BEAM, true);
        // At 60 steps a second a retracted beam starts to move on the fourth step of a press:
        // three steps give 0.05 s, four give about 0.067 s, which passes the 0.0625 s limit.
        _beamTime += d;
        // A tap shorter than BEAM_TAP_TIME (it throws bombs) leaves a retracted beam alone.
        if (_ufoBeam->currentLife() > 0 || _beamTime >= BEAM_TAP_TIME)
            _ufoBeam->addLife(d * BEAM_EXTEND_RATE, false);
        // _beamTime keeps counting at full length, so the sound does not start again during the
        // same press.
        if (_ufoBeam->currentLife() == UfoBeam::MAX_EXTENSION)
            Sound::getInstance()->stopEffect(EFFECT_UFO_BEAM);
        // A locked beam gets out to 20 percent, about 0.07 s of extending, and is then pulled
        // back. Clearing _beamOn means that holding the button does not send it out again; that
        // takes a new press.
        if (_beamLocked && _ufoBeam->currentLife() >= BEAM_LOCK_EXTENSION && !_retracting) {
            _beamOn = false;
            startRetracting();
        }
        _rainbow->step(d * RAINBOW_SPEED);
    } else if (!_retracting) {
        // After a release _retracting is already set, so this branch waits until beamEnd() has
        // emptied the beam and cleared it; the sound stops and _beamTime returns to 0 only then. A
        // press before that point carries on with the old _beamTime and does not start the sound
        // anew.
        startRetracting();
        Sound::getInstance()->stopEffect(EFFECT_UFO_BEAM);
        _beamTime = 0;
    }
}

// The selector is scheduled exactly while _retracting is true, so every change has to alter both
// together. Callers first check the flag or unschedule the selector, which keeps it from being
// scheduled twice.
void PlayerLayer::startRetracting() {
    schedule(_beamEndSelector, 0);
    _retracting = true;
}

void PlayerLayer::beamEnd(float dt) {
    (void)dt;  // the engine's frame time is read directly, capped like the game's step
    // The beam shrinks by 600 percent a second, so the cap of 0.04 s limits one call to 24 percent
    // even after a long frame.
    const float t = std::min(engine::Director::getInstance()->getDeltaTime(), MAX_FRAME_TIME);
    _ufoBeam->addLife(-t * BEAM_RETRACT_RATE, false);
    if (_ufoBeam->currentLife() == 0 && _retracting) {
        _retracting = false;
        unschedule(_beamEndSelector);
    }
}

// Any shrinking in progress is unscheduled and started afresh. _beamOn is left alone: if the
// button is still down, updateBeam() goes on extending, but at half the rate at which beamEnd()
// shrinks.
void PlayerLayer::beamLock() {
    _beamLocked = true;
    if (isScheduled(_beamEndSelector)) unschedule(_beamEndSelector);
    startRetracting();
}

void PlayerLayer::suckedEnemy(engine::Node* node) {
    // Each node is listed once, so a single erase in releaseSuckedEnemy() is enough to let it go.
    if (node && !_suckedEnemies.contains(node)) _suckedEnemies.pushBack(node);
}

bool PlayerLayer::isSuckedEnemy(engine::Node* node) const {
    return node && _suckedEnemies.contains(node);
}

void PlayerLayer::releaseSuckedEnemy(engine::Node* node) {
    if (node) _suckedEnemies.eraseObject(node);
}

// --- bombs -------------------------------------------------------------------------------

engine::RefPtr<Burst> PlayerLayer::takeBurst() {
    engine::RefPtr<Burst> burst = _burstPool->take();
    // Tells the burst where to go when it has grown; without this, finish() would only remove it
    // from the scene.
    if (burst) burst->setPool(_burstPool);
    return burst;
}

// Puts a bomb from the pool into the craft's batch and the list that shotBomb() walks. Returns
// null when the pool gives none, so callers must check.
PlayerLayer::Bomb* PlayerLayer::setBomb() {
    engine::RefPtr<Bomb> taken = _bombPool->take();
    Bomb* bomb = taken;
    if (!bomb) return nullptr;
    bomb->prepare(this, _player);
    _renderer->addChild(bomb);
    _bombs.pushBack(bomb);  // the batch and the list hold it once the handle goes
    return bomb;
}

// One press throws every waiting bomb, with one sound and one log event however many there are.
// With three bombs listed and one already flying, the other two go. A press with nothing to throw
// stays silent.
void PlayerLayer::shotBomb() {
    bool thrown = false;
    for (Bomb* bomb : _bombs) {
        if (!bomb) break;
        if (bomb->isFlying() || bomb->isFinished()) continue;
        bomb->shot();
        thrown = true;
    }
    if (!thrown) return;
    Sound::getInstance()->effect(EFFECT_SHOT_BOMB);
    PlayLog::shared().event(PlayEvent::BOMB_THROWN);
}

void PlayerLayer::Burst_Collision_Delegate_collideWithItem(ItemType type, Item* item,
                                                           Target* target) {
    (void)target;
    if (type != ITEM_TYPE_BOMB || !item || !item->isVisible() || !item->getParent()) return;
    // Marked and hidden before the bomb is made, so the visibility check above stops later passes,
    // or a second overlapping burst, from setting off the same item again.
    item->setTouched(true);
    item->setVisible(false);
    const engine::Point world = item->getParent()->convertToWorldSpace(item->getPosition());
    Bomb* bomb = setBomb();
    if (!bomb) return;
    // The item and the bomb have different parents, so the position goes through world space into
    // the batch's own space.
    bomb->setPosition(_renderer->convertToNodeSpace(world));
    bomb->burst();
}

void PlayerLayer::Burst_Collision_Delegate_collideWithEnemy(EnemySprite* enemy,
                                                            const engine::Rect& enemyRect,
                                                            engine::Node* burst,
                                                            const engine::Rect& burstRect) {
    // A burst makes a pass every frame, so enemies that are already dead are skipped here. The
    // rectangles are both in world space and are compared directly.
    if (!enemy || !enemy->isVisible() || enemy->isDead() || !enemyRect.intersectsRect(burstRect))
        return;
    enemy->collideWithBurst(enemy, enemyRect, burst, burstRect);
}

void PlayerLayer::Burst_Collision_Delegate_collideWithBullet(EnemyBullet* bullet,
                                                             const engine::Rect& bulletRect,
                                                             engine::Node* burst,
                                                             const engine::Rect& burstRect) {
    // The same test as for enemies: visible, not yet dead, and really overlapping the burst.
    if (!bullet || !bullet->isVisible() || bullet->isDead() ||
        !bulletRect.intersectsRect(burstRect))
        return;
    bullet->collideWithBurst(bullet, bulletRect, burst, burstRect);
}

// Returns finished or hidden bombs to the pool, or every bomb when all is true. They are collected
// first and removed afterwards, because erasing from _bombs while walking it would upset the loop.
void PlayerLayer::recycleBombs(bool all) {
    for (Bomb* bomb : _bombs)
        if (all || bomb->isFinished() || !bomb->isVisible()) _recycled.pushBack(bomb);
    if (_recycled.empty()) return;
    for (Bomb* bomb : _recycled) {
        engine::RefPtr<Bomb> keep(bomb);  // the pool gets this one
        _bombs.eraseObject(bomb);
        bomb->removeFromParentAndCleanup(true);
        _bombPool->put(std::move(keep));
    }
    _recycled.clear();
}

void PlayerLayer::onExit() {
    // Bombs still carried or flying go back to the pool before the layer leaves, so none stays in
    // the batch or the list if the layer is entered again.
    recycleBombs(true);
    engine::Layer::onExit();
}
