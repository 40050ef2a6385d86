/*
 * Carries an enemy through its life: set-up, movement, dodging, hits, death and the return of its
 * action manager. init() resets the state for each life, onEnter() starts the kind's action(), and
 * update() then decides in each frame what may move the enemy. Actions started with runAction()
 * advance only when update() steps the private manager, so leaving that step out pauses them. A
 * hit goes through damage() to dead(), whose fade ends by telling the factory and marking the
 * enemy as dust. setFactory() and setPlayer() must follow init(), which clears both.
 */
#include "game/enemies/EnemySprite.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/InstantActions.h"
#include "engine/core/Director.h"
#include "game/app/CCPScaleUtil.h"
#include "game/app/GameRect.h"
#include "game/audio/Sound.h"
#include "game/enemies/EnemyCommon.h"
#include "game/enemies/EnemyFactory.h"
#include "game/play/PlayEvents.h"
#include "game/play/PlayLog.h"
#include "game/player/Player.h"
#include "game/util/ActionManagerPool.h"

namespace {

constexpr float SCROLL_VELOCITY = 150;   // units per second, the field's rise
constexpr float FOLLOW_VELOCITY = 1136;  // units per second, twice a coin's pull
constexpr float DODGE_DISTANCE = 100;    // units
constexpr float DODGE_VELOCITY = 100;    // units per second
// The dodge slows down with the distance from the bottom-left corner, to 0 at this distance.
constexpr float DODGE_FALLOFF = 568;  // units
// A return waits this long, then takes at least RETURN_MIN_TIME, at half a second per
// RETURN_UNIT units.
constexpr float RETURN_DELAY = 0.25f;    // s
constexpr float RETURN_MIN_TIME = 0.5f;  // s
constexpr float RETURN_UNIT = 100;       // units
// A home off the screen's side is replaced by these shares of the width; one lower than
// RETURN_FLOOR of the height by the first dodge's height, at least RETURN_FLOOR.
constexpr float RETURN_LEFT = 0.25f;
constexpr float RETURN_RIGHT = 0.75f;
constexpr float RETURN_FLOOR = 0.15f;

}  // namespace

// --- DodgeMan ------------------------------------------------------------------------------

float DodgeMan::getDodgeDistance() {
    return CCPScaleUtil::xWithScale(DODGE_DISTANCE);
}

float DodgeMan::getDodgeVelocity() {
    return CCPScaleUtil::xWithScale(DODGE_VELOCITY);
}

// Called from init() for each life. Arming _recordFirstPosition lets the first dodge of the new
// life store its start, which startReturn() falls back on when the home lies too low.
void DodgeMan::resetDodge() {
    _threats.clear();
    _scratch.clear();
    _dodging = false;
    _returning = false;
    _recordFirstPosition = true;
    _homePosition = engine::Point();
    _firstPosition = engine::Point();
}

// --- EnemySprite ---------------------------------------------------------------------------

EnemySprite::~EnemySprite() = default;

bool EnemySprite::init(engine::Texture2D* texture) {
    if (!texture) return false;
    engine::Size size = texture->getContentSize();
    return init(texture, engine::Rect(0, 0, size.width, size.height));
}

bool EnemySprite::init(engine::Texture2D* texture, const engine::Rect& rect) {
    if (!texture) return false;
    EnemyCommon::resetSprite(this);
    if (!initWithTexture(texture, rect)) return false;
    _player = nullptr;
    _factory = nullptr;
    _dead = false;
    _dust = false;
    _waitingForRenderer = false;
    _deadFrame = nullptr;
    _life = getDefaultLife();
    // DodgeMan is no base of EnemySprite: a dodger derives from both, so the cast has to cross
    // over at run time, and it gives null for other kinds.
    _dodgeMan = dynamic_cast<DodgeMan*>(this);
    if (_dodgeMan) _dodgeMan->resetDodge();
    // Made with the enemy, so a first death makes nothing.
    _deathFade.prepare(makeDeathFade);
    return true;
}

// The callback captures nothing and works on the node it is given, so the fade can be kept and run
// again in a later life. The static_cast allows it to run on an EnemySprite only.
engine::Action* EnemySprite::makeDeathFade() {
    return EnemyCommon::deathFade([](engine::Node* node) {
        auto* self = static_cast<EnemySprite*>(node);
        if (self->_factory) self->_factory->dead(self);
        self->dust();
    });
}

void EnemySprite::setDeadFrame(engine::SpriteFrame* frame) {
    _deadFrame = frame;
}

void EnemySprite::setPlayer(Player* player) {
    _player = player;
}

int EnemySprite::damage(int amount) {
    _life -= amount;
    if (_life <= 0) dead();
    return _life;
}

void EnemySprite::dead() {
    // Must come before the fade is started: it ends the movement, and after runAction() it would
    // stop the fade too.
    stopAllActions();
    if (_deadFrame) setDisplayFrame(_deadFrame);
    Sound::getInstance()->effect(EFFECT_ENEMY_DEAD);
    PlayLog::shared().event(PlayEvent::ENEMY_DEAD);
    runAction(_deathFade.get(makeDeathFade));
    _dead = true;
}

bool EnemySprite::isGotoDustbox(const engine::Point& worldPosition, const engine::Rect& box) {
    return EnemyCommon::isGotoDustbox(this, worldPosition, box, _dust, _waitingForRenderer);
}

void EnemySprite::collideWithWeapon(EnemySprite* self, const engine::Rect& enemyRect,
                                    engine::Node* weapon, const engine::Rect& weaponRect) {
    (void)self, (void)enemyRect, (void)weapon, (void)weaponRect;
    damage(1);
}

void EnemySprite::collideWithBurst(EnemySprite* self, const engine::Rect& enemyRect,
                                   engine::Node* burst, const engine::Rect& burstRect) {
    (void)self, (void)enemyRect, (void)burst, (void)burstRect;
    damage(1);
}

void EnemySprite::shot(const engine::Point& from) {
    if (!getParent() || !_factory) return;
    // Only the size of the area is used, so it counts as starting at (0, 0). An enemy exactly on
    // an edge still fires.
    engine::Point world = getParent()->convertToWorldSpace(getPosition());
    const engine::Rect& area = GameRect::sharedGameRect()->rect();
    if (world.x < 0 || world.x > area.size.width || world.y < 0 || world.y > area.size.height)
        return;
    _factory->shot(this, from);
}

float EnemySprite::getScrollVelocityY() {
    // Worked out at the first call and then kept for all enemies using this default, so the screen
    // scale must be set by then.
    static const float velocity = CCPScaleUtil::yWithScale(SCROLL_VELOCITY);
    return velocity;
}

float EnemySprite::getFollowVelocity() const {
    return CCPScaleUtil::xWithScale(FOLLOW_VELOCITY);
}

engine::Rect EnemySprite::boundingBox() const {
    // Growing all sides equally keeps the centre, which dodgeStep() relies on. With a margin of
    // 100, a 64 by 64 box at (100, 200) becomes 264 by 264 at (0, 100), still centred on (132,
    // 232).
    engine::Rect box = plainBoundingBox();
    if (!_dodgeMan) return box;
    float d = _dodgeMan->getDodgeDistance();
    return engine::Rect(box.origin.x - d, box.origin.y - d, box.size.width + 2 * d,
                        box.size.height + 2 * d);
}

void EnemySprite::update(float dt) {
    Follower::update(dt);
    engine::ActionManager* manager = getActionManager();
    if (_dead) {
        manager->update(dt);
        return;
    }
    bool dodged = _dodgeMan && dodgeStep(dt);
    bool held = isInFollowList();
    int moveType = _factory ? _factory->getMoveType() : 0;
    if (held || dodged) {
        // The enemy's own movement waits while the beam pulls it and while it dodges.
    } else if (!_dodgeMan || !_dodgeMan->_returning) {
        // With no threat left after a dodge, move type 1 turns back. The enemy's own actions get
        // one more step in this frame, then wait until _returning is cleared.
        if (_dodgeMan && _dodgeMan->_dodging && moveType == 1) startReturn();
        manager->update(dt);
    }
    if (_dodgeMan) {
        // Stepped by hand because the manager stands still during a return.
        if (_dodgeMan->_returning && _returnSequence) _returnSequence->step(dt);
        if (_returnSequence && _returnSequence->isDone()) _dodgeMan->_returning = false;
    }
    if (moveType == 0 && !held && !dodged) setPositionY(getPositionY() + getScrollVelocityY() * dt);
}

bool EnemySprite::dodgeStep(float dt) {
    DodgeMan& d = *_dodgeMan;
    engine::Node* chosen = nullptr;
    for (engine::Node* threat : d._threats) {
        if (!threat->isVisible() || !threat->getParent()) {
            // Erasing from _threats inside the loop would upset the iteration, so gone threats are
            // collected and erased at the end. Of the others, the last in the list wins.
            d._scratch.pushBack(threat);
        } else {
            chosen = threat;
        }
    }
    bool dodged = false;
    if (chosen && getParent()) {
        engine::Rect tb = chosen->boundingBox();
        engine::Point t = chosen->getParent()->convertToWorldSpace(tb.origin) +
                          engine::Point(tb.size.width / 2, tb.size.height / 2);
        engine::Rect ob = boundingBox();
        engine::Point c = getParent()->convertToWorldSpace(ob.origin) +
                          engine::Point(ob.size.width / 2, ob.size.height / 2);
        engine::Point o = t - c;
        float a = std::atan2(o.y, o.x);
        // The falloff measures from c to the offset taken as a point, so the speed depends on
        // where the dodger is on the screen; the sign does not matter below.
        float distance = std::fabs(c.distance(o));
        float s =
            d.getDodgeVelocity() * dt * (1 - distance / CCPScaleUtil::yWithScale(DODGE_FALLOFF));
        // At scale 1 and dt = 0.1, a distance of 284 gives a factor of 0.5 and a step of 5 units.
        // A distance of 852 gives -0.5, and the absolute values make it the same step.
        float sx = std::fabs(s * std::cos(a)), sy = std::fabs(s * std::sin(a));
        // The larger component always goes sideways: dodgers move mainly left or right.
        float mx = std::max(sx, sy), my = std::min(sx, sy);
        // The signs point mx and my towards the threat, and subtracting them from the position
        // moves away from it. For a threat straight above and a step of 5, sx is 0 and sy is 5, so
        // mx = 5 and my = 0: the enemy slips 5 to the left.
        if (t.x < c.x) mx = -mx;
        if (t.y < c.y) my = -my;
        // Only the first frame of a dodge sets the home. startReturn() clears _dodging, so a dodge
        // that begins during a return takes a new home.
        if (!d._dodging) {
            d._homePosition = getPosition();
            d._dodging = true;
        }
        if (d._recordFirstPosition) {
            d._recordFirstPosition = false;
            d._firstPosition = getPosition();
        }
        setPosition(getPosition() - engine::Point(mx, my));
        dodged = true;
    }
    for (engine::Node* gone : d._scratch)
        d._threats.eraseObject(gone);
    d._scratch.clear();
    return dodged;
}

void EnemySprite::startReturn() {
    DodgeMan& d = *_dodgeMan;
    engine::Point p = d._homePosition;
    if (p.distance(getPosition()) == 0) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    if (p.x < 0) {
        p.x = RETURN_LEFT * win.width;
    } else if (p.x > win.width) {
        p.x = RETURN_RIGHT * win.width;
    }
    // In a window 480 high the floor is 72: a home at y = 50 gives way to the first dodge's
    // height, or to 72 if that is lower still.
    if (p.y < RETURN_FLOOR * win.height) {
        p.y = d._firstPosition.y;
        if (p.y < RETURN_FLOOR * win.height) p.y = RETURN_FLOOR * win.height;
    }
    // At scale 1 a way of 300 units takes 1.5 s; one of 60 would take 0.3 s and is raised to 0.5
    // s.
    float duration = std::max(
        RETURN_MIN_TIME, 0.5f * getPosition().distance(p) / CCPScaleUtil::xWithScale(RETURN_UNIT));
    prepareReturn();
    _returnDelay->initWithDuration(RETURN_DELAY);
    _returnMove->initWithDuration(duration, p);
    // The parts have new durations by now, so the sequence must renew its own total before it
    // starts.
    _returnSequence->refreshDuration();
    _returnSequence->startWithTarget(this);
    d._dodging = false;
    d._returning = true;
}

void EnemySprite::prepareReturn() {
    if (_returnSequence) return;
    // Each return sets its wait, time and target again.
    _returnDelay = engine::DelayTime::create(RETURN_DELAY);
    _returnMove = engine::MoveTo::create(0, engine::Point());
    _returnSequence = engine::Sequence::create(_returnDelay.get(), _returnMove.get());
}

void EnemySprite::onEnter() {
    Follower::onEnter();
    action();
}

void EnemySprite::onExit() {
    Follower::onExit();
    handBackActionManager();
    setUserObject(nullptr);
}

void EnemySprite::cleanup() {
    // Removed while not running (never entered): onExit did not hand the manager back.
    handBackActionManager();
}

void EnemySprite::handBackActionManager() {
    // The local reference keeps the manager alive while the factory takes it back. onExit() and
    // cleanup() can both come here for one removal, so finding no manager is a normal case.
    engine::RefPtr<ScalableActionManager> manager = EnemyCommon::detachActionManager(this);
    if (manager && _factory) _factory->freeActionManager(manager.get());
}
