/*
 * Changes the pace at which an inner interval action runs. An ease makes no change to the node
 * itself: it hands start and stop on to the inner action, and update passes it ease(t) in place of
 * t. The subclasses supply the curve and check its settings before the inner action is taken over.
 * clone copies the inner action too, so the copy drives one of its own, and reverse gives null
 * when the inner action has no reverse.
 */
#include "engine/actions/EaseActions.h"

#include <cmath>
#include <numbers>

#include "engine/actions/ActionHelpers.h"

namespace engine {

namespace {

constexpr float BACK_OVERSHOOT = 1.70158f;  // about a 10% overshoot
constexpr float ELASTIC_DECAY = 10.0f;      // the spring's exponential fall-off
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

}  // namespace

// --- ActionEase ------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    _inner = inner;
    // The zero is replaced at once by refreshDuration, which reads _inner, so _inner has to be set
    // first.
    ActionInterval::initWithDuration(0);
    refreshDuration();
    return true;
}

void ActionEase::refreshDuration() {
    _duration = detail::refreshedDuration(_inner);
}

void ActionEase::startWithTarget(Node* target) {
    refreshDuration();
    ActionInterval::startWithTarget(target);
    ++_run;
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    ++_run;
    _inner->stop();
    ActionInterval::stop();
}

// Elastic and back curves hand on values outside 0..1 unclamped, so the inner action has to
// extrapolate. The bypass at the ends matters: with period 0.3 the elastic out formula gives about
// 1.0005 at t = 1.
void ActionEase::update(float t) {
    if (!_target) return;
    // The end points are passed through untouched so the inner action lands exactly.
    _inner->update(t <= 0 || t >= 1 ? t : ease(t));
}

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates; EaseOut and
    // the reverses divide by the rate.
    if (!(rate > 0)) return false;
    _rate = rate;
    return ActionEase::initWithAction(inner);
}

// --- EaseIn / EaseOut / EaseInOut ------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createVia<EaseIn>([&](EaseIn* e) { return e->initWithAction(inner, rate); });
}
float EaseIn::ease(float t) const {
    return std::pow(t, _rate);
}
EaseIn* EaseIn::clone() const {
    return EaseIn::create(_inner->clone(), _rate);
}
EaseIn* EaseIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    // Rate 2 becomes 0.5, so t^2 turns into the square root of t and the slow start becomes a fast
    // one.
    return r ? EaseIn::create(r, 1 / _rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    return createVia<EaseOut>([&](EaseOut* e) { return e->initWithAction(inner, rate); });
}
float EaseOut::ease(float t) const {
    return std::pow(t, 1 / _rate);
}
EaseOut* EaseOut::clone() const {
    return EaseOut::create(_inner->clone(), _rate);
}
EaseOut* EaseOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseOut::create(r, 1 / _rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    return createVia<EaseInOut>([&](EaseInOut* e) { return e->initWithAction(inner, rate); });
}
float EaseInOut::ease(float t) const {
    // The two halves meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875; this
    // symmetry is why reverse can keep the same rate.
    float u = t * 2;
    if (u < 1) return 0.5f * std::pow(u, _rate);
    return 1.0f - 0.5f * std::pow(2 - u, _rate);
}
EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(_inner->clone(), _rate);
}
EaseInOut* EaseInOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseInOut::create(r, _rate) : nullptr;
}

// --- Elastic ---------------------------------------------------------------------------------

bool EaseElastic::initWithAction(ActionInterval* inner, float period) {
    // Both elastic curves divide by the period.
    if (!(period > 0)) return false;
    _period = period;
    return ActionEase::initWithAction(inner);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    return createVia<EaseElasticOut>(
        [&](EaseElasticOut* e) { return e->initWithAction(inner, period); });
}
float EaseElasticOut::ease(float t) const {
    // A shift of a quarter period puts the sine at -1 when t = 0, which cancels the + 1 and makes
    // the curve start at 0.
    float s = _period / 4;
    return std::pow(2.0f, -ELASTIC_DECAY * t) * std::sin((t - s) * TWO_PI / _period) + 1;
}
EaseElasticOut* EaseElasticOut::clone() const {
    return EaseElasticOut::create(_inner->clone(), _period);
}
EaseElastic* EaseElasticOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseElasticIn::create(r, _period) : nullptr;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    return createVia<EaseElasticIn>(
        [&](EaseElasticIn* e) { return e->initWithAction(inner, period); });
}
// Equals 1 - out(1 - t) for the elastic out curve, so swapping the two in reverse retraces the
// same motion backwards.
float EaseElasticIn::ease(float t) const {
    float s = _period / 4;
    float u = t - 1;
    return -std::pow(2.0f, ELASTIC_DECAY * u) * std::sin((u - s) * TWO_PI / _period);
}
EaseElasticIn* EaseElasticIn::clone() const {
    return EaseElasticIn::create(_inner->clone(), _period);
}
EaseElastic* EaseElasticIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseElasticOut::create(r, _period) : nullptr;
}

// --- Back ------------------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return createVia<EaseBackIn>([&](EaseBackIn* e) { return e->initWithAction(inner); });
}
float EaseBackIn::ease(float t) const {
    // Negative until t = 1.70158 / 2.70158, about 0.63; at t = 0.5 it gives about -0.088, which
    // drives the inner action backwards.
    return t * t * ((BACK_OVERSHOOT + 1) * t - BACK_OVERSHOOT);
}
EaseBackIn* EaseBackIn::clone() const {
    return EaseBackIn::create(_inner->clone());
}
ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return createVia<EaseBackOut>([&](EaseBackOut* e) { return e->initWithAction(inner); });
}
float EaseBackOut::ease(float t) const {
    // This is 1 - in(1 - t) for the back in curve: t = 0.5 gives about 1.088, already past the
    // end.
    float u = t - 1;
    return u * u * ((BACK_OVERSHOOT + 1) * u + BACK_OVERSHOOT) + 1;
}
EaseBackOut* EaseBackOut::clone() const {
    return EaseBackOut::create(_inner->clone());
}
ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? EaseBackIn::create(r) : nullptr;
}

}  // namespace engine
