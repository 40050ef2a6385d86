/*
 * Runs a craft's bomb from circling through its throw to its explosion. prepare() resets the
 * state, rotate() starts an orbit whose tween feeds updateTweenAction(), and shot() replaces that
 * with a throw whose last step calls burst(). The angle the orbit last stored becomes the
 * direction of the throw. The orbit and throw actions are kept between uses and reused only when
 * the bomb holds the sole reference; otherwise new ones are made.
 */
#include "game/player/Bomb.h"

#include <cmath>
#include <numbers>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/nodes/ParticleBatchNode.h"
#include "engine/nodes/ParticleSystem.h"
#include "game/app/CCPScaleUtil.h"
#include "game/effects/CommonEmitter.h"
#include "game/player/Burst.h"
#include "game/player/Player.h"
#include "game/player/PlayerLayer.h"

const std::string PlayerLayerBomb::TWEEN_KEY_ROTATE = "rotate";

namespace {

constexpr float ORBIT_RADIUS = 0.75f;  // craft widths from the craft's centre
constexpr float ORBIT_TIME = 2.0f;     // s per turn
constexpr float ORBIT_TURN = -360;     // degrees per turn: clockwise
constexpr float THROW_REACH = 0.35f;   // window heights
constexpr float THROW_TIME = 0.7f;     // s
constexpr float THROW_EASE_RATE = 2.0f;
constexpr float BLAST_SIZE = 6;                    // bomb boxes across
constexpr engine::Rect BOMB_RECT{228, 0, 44, 44};  // on "player.png"
constexpr float BURST_GROWTH = 0.5f;               // s
constexpr float BURST_START_SCALE = 0.2f;
constexpr uint8_t BURST_OPACITY = 200;
constexpr engine::Size SMALLEST_WINDOW{320, 480};
constexpr float SMALLEST_WINDOW_SCALE = 0.5f;

engine::Rect scaled(const engine::Rect& r) {
    return CCPScaleUtil::ccrWithScale(r.origin.x, r.origin.y, r.size.width, r.size.height);
}

// Degrees run from the positive x axis, so -90 gives the point at centre.y - radius.
engine::Point onCircle(const engine::Point& centre, float radius, float degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return engine::Point(centre.x + static_cast<float>(radius * std::cos(a)),
                         centre.y + static_cast<float>(radius * std::sin(a)));
}

}  // namespace

PlayerLayerBomb* PlayerLayerBomb::createWithTexture(engine::Texture2D* texture,
                                                    const engine::Rect& rect) {
    // A null texture fails the test before initWithTexture() is called on it.
    return engine::createVia<PlayerLayerBomb>(
        [&](PlayerLayerBomb* b) { return texture && b->initWithTexture(texture, rect); });
}

// Undoes what an earlier use left behind, such as the hidden, finished state set by burst().
// Neither pointer is retained, so layer and craft must outlive this use; without a craft, rotate()
// and shot() do nothing.
void PlayerLayerBomb::prepare(PlayerLayer* layer, Player* craft) {
    _layer = layer;
    _craft = craft;
    _angle = START_ANGLE;
    _finished = false;
    _flying = false;
    setVisible(true);
    setScale(1.0f);
    setRotation(0);
    setOpacity(255);
    setAnchorPoint(engine::Point(0.5f, 0.5f));
    if (craft) setPosition(craft->getPosition());
}

void PlayerLayerBomb::rotate() {
    // The tag finds a running orbit; without this check a second call would throw the bomb back to
    // its start angle.
    if (getActionByTag(TAG_ROTATE) || !_craft) return;
    const float radius = ORBIT_RADIUS * _craft->getContentSize().width;
    setPosition(onCircle(_craft->getPosition(), radius, START_ANGLE));
    _angle = START_ANGLE;
    // The same turn every time: the kept one serves once nothing else holds it.
    if (!_orbit || _orbit->referenceCount() != 1) makeOrbit();
    runAction(_orbit);
}

void PlayerLayerBomb::makeOrbit() {
    // Runs from -90 to -450 degrees, which are the same point on the circle, so the repeat shows
    // no jump.
    _orbit = engine::RepeatForever::create(engine::ActionTween::create(
        ORBIT_TIME, TWEEN_KEY_ROTATE, START_ANGLE, START_ANGLE + ORBIT_TURN));
    _orbit->setTag(TAG_ROTATE);
}

// The move and the ease are kept beside the sequence so that shot() can give them a new end
// without rebuilding it.
void PlayerLayerBomb::makeThrow(const engine::Point& destination) {
    _throwMove = engine::MoveTo::create(THROW_TIME, destination);
    _throwEase = engine::EaseOut::create(_throwMove, THROW_EASE_RATE);
    _throw =
        engine::Sequence::create(_throwEase.get(), engine::CallFunc::create([this] { burst(); }));
}

void PlayerLayerBomb::keepActions() {
    // Each throw sets its end again.
    if (!_orbit) makeOrbit();
    if (!_throw) makeThrow(engine::Point());
}

void PlayerLayerBomb::updateTweenAction(float value, const std::string& key) {
    if (key != TWEEN_KEY_ROTATE || !_craft) return;
    const float radius = ORBIT_RADIUS * _craft->getContentSize().width;
    // The craft's position is read again at each step, so the circle follows a moving craft.
    setPosition(onCircle(_craft->getPosition(), radius, value));
    // Half a second into a turn the value is -180, so a bomb thrown then flies left.
    _angle = value;
}

void PlayerLayerBomb::shot() {
    if (_flying || !_craft) return;
    _flying = true;
    const float reach = THROW_REACH * engine::Director::getInstance()->getWinSize().height;
    // The orbit has to stop first, or it would go on setting the position during the flight.
    stopAllActions();
    // From the craft, not from the bomb: every bomb of one throw fans out from one point.
    _destination = onCircle(_craft->getPosition(), reach, _angle);
    // A count of 1 means only this bomb holds the throw; changing one still held elsewhere would
    // alter an action in use.
    if (_throw && _throw->referenceCount() == 1) {
        _throwMove->initWithDuration(THROW_TIME, _destination);
        _throwEase->initWithAction(_throwMove, THROW_EASE_RATE);
    } else {
        makeThrow(_destination);
    }
    runAction(_throw);
}

void PlayerLayerBomb::burst() {
    // A bomb meets its end once, however many things it touches in that frame.
    if (_finished) return;
    _finished = true;
    setVisible(false);
    const engine::Point p = getPosition();

    if (_layer) {
        auto* batch = dynamic_cast<engine::ParticleBatchNode*>(
            _layer->getChildByTag(PlayerLayer::TAG_PARTICLE_BATCH));
        engine::ParticleSystem* ring = CommonEmitter::getInstance()->createExplosionEmitter();
        if (batch && ring) {
            // The emitter may still hang on a parent from an earlier explosion, and a node can
            // have only one parent.
            if (ring->getParent()) ring->removeFromParentAndCleanup(false);
            ring->resetSystem();
            ring->setAutoRemoveOnFinish(true);
            ring->setPositionType(engine::ParticlePositionType::POSITION_RELATIVE);
            ring->setAnchorPoint(getAnchorPoint());
            ring->setPosition(p);
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            if (win.width == SMALLEST_WINDOW.width && win.height == SMALLEST_WINDOW.height)
                ring->setScale(ring->getScale() * SMALLEST_WINDOW_SCALE);
            // A particle batch draws all its children with one texture, so it takes the ring's
            // before the ring joins.
            batch->setTexture(ring->getTexture());
            batch->addChild(ring);
        }
    }

    const engine::Rect box = boundingBox();
    const float w = box.size.width, h = box.size.height;
    // Enlarges the box about its own centre: a 44 wide box at x = 100 becomes 264 wide at x = -10,
    // and the centre stays at 122.
    const engine::Rect blast(box.origin.x + (w - BLAST_SIZE * w) * 0.5f,
                             box.origin.y + (h - BLAST_SIZE * h) * 0.5f, BLAST_SIZE * w,
                             BLAST_SIZE * h);
    engine::Node* parent = getParent();
    engine::RefPtr<Burst> b = _layer ? _layer->takeBurst() : nullptr;
    // With no layer, no burst to take or no parent, the bomb still ends, only without a blast.
    if (b && parent) {
        b->prepare(BURST_GROWTH, blast);
        b->setScale(BURST_START_SCALE);
        b->setAnchorPoint(getAnchorPoint());
        b->setPosition(p);
        b->setOpacity(BURST_OPACITY);
        b->setDelegate(_layer);
        parent->addChild(b);  // the batch holds it once the handle goes
    }
}

// The scaled rect is the one every bomb of the pool is cut from.
PlayerLayerBombPool* PlayerLayerBombPool::create(engine::Texture2D* texture) {
    return engine::createWith<PlayerLayerBombPool>(texture, scaled(BOMB_RECT));
}
