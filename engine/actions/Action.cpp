/*
 * Binds actions to a target and turns frame times into progress: an instant action applies
 * update(1) in its step and is done, while an interval passes on elapsed time over duration, held
 * to 0..1.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    _target = nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
    _done = true;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    // The first tick ignores dt, so a 1 s action stepped by 0.5 gets 0, 0.5, then 1.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    float t = _duration > 0 ? std::min(1.0f, _elapsed / _duration) : 1.0f;
    update(std::max(0.0f, t));
}

}  // namespace engine
