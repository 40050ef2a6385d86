/*
 * Holds two interval actions: one adds a random jolt to its target's position at every step, the
 * other passes its progress to a wrapped action and takes the target out of its parent once that
 * progress reaches 1. The static makers go through an init method, which sets the values that last
 * from run to run. Starting an action records what belongs to one run, and updating and stopping
 * rely on it.
 */
#include "game/util/CustomActions.h"

#include "engine/actions/IntervalActions.h"
#include "engine/core/Node.h"
#include "game/util/Random.h"

CCShake* CCShake::createWithDuration(float duration, float strengthX, float strengthY) {
    return engine::createVia<CCShake>(
        [&](CCShake* s) { return s->initWithDuration(duration, strengthX, strengthY); });
}

CCShake* CCShake::createWithDuration(float duration, float strength) {
    return createWithDuration(duration, strength, strength);
}

bool CCShake::initWithDuration(float duration, float sx, float sy) {
    ActionInterval::initWithDuration(duration);
    strengthX = sx;
    strengthY = sy;
    // Initialising again turns restoring off, so a caller that wants it sets the flag afterwards,
    // as clone() does.
    restoreOnStop = false;
    return true;
}

void CCShake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    initialX = target->getPositionX();
    initialY = target->getPositionY();
}

void CCShake::update(float t) {
    (void)t;
    float dx = Random::range(-strengthX, strengthX);
    float dy = Random::range(-strengthY, strengthY);
    _target->setPosition(_target->getPosition() + engine::Point(dx, dy));
}

void CCShake::stop() {
    if (restoreOnStop && _target) _target->setPosition(initialX, initialY);
    ActionInterval::stop();
}

CCShake* CCShake::clone() const {
    CCShake* copy = createWithDuration(_duration, strengthX, strengthY);
    copy->restoreOnStop = restoreOnStop;
    return copy;
}

CCRemoveSelfAtLast* CCRemoveSelfAtLast::create(engine::FiniteTimeAction* action, bool cleanup) {
    return engine::createVia<CCRemoveSelfAtLast>(
        [&](CCRemoveSelfAtLast* a) { return a->initWithAction(action, cleanup); });
}

CCRemoveSelfAtLast* CCRemoveSelfAtLast::fadeOut(float seconds) {
    return create(engine::FadeTo::create(seconds, 0), true);
}

bool CCRemoveSelfAtLast::initWithAction(engine::FiniteTimeAction* action, bool cleanup) {
    // A null action is refused before any field changes.
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    // Retained before the old one is released: if both are the same object, releasing first could
    // destroy it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    _cleanup = cleanup;
    return true;
}

CCRemoveSelfAtLast::~CCRemoveSelfAtLast() {
    if (_inner) _inner->release();
}

void CCRemoveSelfAtLast::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at every start, so an action that is run again can remove its target again.
    _removed = false;
    _inner->startWithTarget(target);
}

void CCRemoveSelfAtLast::update(float t) {
    // The inner action gets its last step first, so a fade reaches its end value before the target
    // goes.
    _inner->update(t);
    if (t >= 1 && !_removed && _target) {
        _removed = true;
        // Removal with cleanup stops this action too: keep it alive until we return.
        retain();
        engine::Node* target = _target;
        target->removeFromParentAndCleanup(_cleanup);
        release();
    }
}

void CCRemoveSelfAtLast::stop() {
    _inner->stop();
    ActionInterval::stop();
}

CCRemoveSelfAtLast* CCRemoveSelfAtLast::clone() const {
    // A copy wraps the same inner action, not a copy of it.
    return create(_inner, _cleanup);
}
