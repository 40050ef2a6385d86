/*
 * Sends meteors up the screen that steer sideways at the craft and drag a trail. The layer picks
 * the spawn point; action() then starts the climb and the pulsing scale and attaches a trail,
 * while update() adds drift, tilt and the trail's position frame by frame. The trail is a child of
 * the layer, not of the meteor, so update() and onExit() have to hide, move and remove it
 * themselves.
 */
#include "game/enemies/Meteorite1.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/enemies/EnemyMoves.h"
#include "game/player/Player.h"

namespace {

constexpr engine::Rect PICTURE{0, 102, 44, 88};
constexpr float RISE_WINDOWS = 2;  // of the window's height
constexpr float RISE_TIME = 10;    // s
constexpr float WOBBLE_X = 1.25f, WOBBLE_TIME = 0.125f;
constexpr float STREAK_FADE = 1;      // s
constexpr float STREAK_MIN_SEG = 10;  // units
constexpr engine::Color3B STREAK_COLOR{255, 255, 0};
constexpr const char* STREAK_TEXTURE = "meteorite.png";
constexpr float DRIFT_VELOCITY = 150;  // units per second, at most, sideways
constexpr float TILT_RATE = 90;        // degrees per second
constexpr float TILT_MAX = 30;         // degrees
constexpr int MAX_ALIVE = 2;
constexpr int SLOW_ROUNDS = 2;
constexpr int SLOW_INTERVAL = 4, FAST_INTERVAL = 2;  // s
constexpr float SPAWN_LEFT = 0.05f, SPAWN_RIGHT = 0.95f;

// A relative move, so the speed is the same from any spawn height: one window height every 5 s.
engine::Action* makeRise() {
    float rise = RISE_WINDOWS * engine::Director::getInstance()->getWinSize().height;
    return EnemyMoves::removedAtEnd(engine::MoveBy::create(RISE_TIME, {0, rise}));
}

// Both targets are absolute scales, so each 0.25 s cycle ends at exactly 1 and nothing builds up
// over the repeats.
engine::Action* makeWobble() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(WOBBLE_TIME, WOBBLE_X, 1.0f),
                                 engine::ScaleTo::create(WOBBLE_TIME, 1.0f, 1.0f)));
}

// Converts only the origin and takes the size over as it is, which fits as long as no ancestor is
// scaled or rotated. The node must have a parent; update() checks this before both calls.
engine::Rect worldRect(const engine::Node* node, const engine::Rect& box) {
    return engine::Rect(node->getParent()->convertToWorldSpace(box.origin), box.size);
}

}  // namespace

Meteorite1* Meteorite1::create(engine::Texture2D* texture) {
    return engine::createWith<Meteorite1>(texture);
}

bool Meteorite1::init(engine::Texture2D* texture) {
    // A meteor can be set up for another life, and the old drift must not carry over into it.
    _driftX = 0;
    return EnemySprite::init(texture, EnemyMoves::picture(PICTURE));
}

void Meteorite1::prepareMoves() {
    _rise.prepare(makeRise);
    _wobble.prepare(makeWobble);
    // The same values as in action(), so that the trails made ready here match the ones asked for
    // there.
    EnemyMoves::prepareStreaks(_keptStreaks, STREAK_FADE, CCPScaleUtil::xWithScale(STREAK_MIN_SEG),
                               getContentSize().width, STREAK_COLOR, STREAK_TEXTURE);
}

void Meteorite1::action() {
    runAction(_rise.get(makeRise));
    runAction(_wobble.get(makeWobble));
    EnemyFactory* layer = getFactory();
    if (!layer || (_streak && _streak->getParent())) return;
    // Lets go of the last trail first, so that this member no longer holds one while the kept
    // trails are searched.
    _streak = nullptr;
    _streak =
        EnemyMoves::keptStreak(_keptStreaks, STREAK_FADE, CCPScaleUtil::xWithScale(STREAK_MIN_SEG),
                               getContentSize().width, STREAK_COLOR, STREAK_TEXTURE);
    if (!_streak) return;
    _streak->setFastMode(true);
    _streak->setAnchorPoint(getAnchorPoint());
    layer->addChild(_streak);
}

void Meteorite1::update(float dt) {
    EnemySprite::update(dt);
    if (!isVisible() || !getParent()) {
        if (_streak) _streak->setVisible(false);
        return;
    }
    engine::Rect b = worldRect(this, plainBoundingBox());
    // While the whole box is still below the screen the meteor only climbs: no homing, no tilt, no
    // visible trail.
    if (b.origin.y + b.size.height < 0) {
        if (_streak) _streak->setVisible(false);
        return;
    }
    if (_streak) _streak->setVisible(true);
    Player* craft = getPlayer();
    if (craft && craft->getParent()) {
        engine::Rect p = worldRect(craft, craft->boundingBox());
        // The angle from the craft's centre to the meteor, whose cosine is the sideways share of
        // the distance. With the meteor 300 to the right and 400 below, the distance is 500 and
        // the cosine 0.6, so it drifts left at 0.6 * 150 = 90 units per second before scaling.
        // Straight below the craft the drift fades to nothing.
        float a = std::atan2(b.origin.y - p.getMidY(), b.getMidX() - p.getMidX());
        // Until it has passed the craft it homes; afterwards it keeps its last drift.
        if (p.origin.y + p.size.height >= b.origin.y)
            _driftX = -(dt * CCPScaleUtil::xWithScale(DRIFT_VELOCITY) * std::cos(a));
    }
    setPositionX(getPositionX() + _driftX);
    if (_driftX > 0) {
        // From upright the full tilt takes a third of a second. A drift of exactly 0 leaves the
        // angle as it is.
        setRotation(std::min(TILT_MAX, getRotation() + TILT_RATE * dt));
    } else if (_driftX < 0) {
        setRotation(std::max(-TILT_MAX, getRotation() - TILT_RATE * dt));
    }
    // Comes after the sideways step, so that the trail gets this frame's x. The layer's own y is
    // taken off: meteor at 500, layer at 200, trail at 300.
    if (_streak && getFactory())
        _streak->setPosition(getPositionX(), getPositionY() - getFactory()->getPositionY());
}

// The reference outlives the removal, but the trail then has no parent, which lets the next
// action() ask for one again.
void Meteorite1::onExit() {
    EnemySprite::onExit();
    if (_streak) _streak->removeFromParentAndCleanup(true);
}

EnemySprite* Meteorite1Layer::allocateEnemy() {
    return newEnemy<Meteorite1>();
}

void Meteorite1Layer::addEnemy() {
    addEnemyWithPos({EnemyMoves::spawnX(SPAWN_LEFT, SPAWN_RIGHT), EnemyMoves::spawnY()});
}

int Meteorite1Layer::getMaxEnemyNum() {
    return MAX_ALIVE;
}

int Meteorite1Layer::getAddInterval() {
    return playerCurrentRound() <= SLOW_ROUNDS ? SLOW_INTERVAL : FAST_INTERVAL;
}
