/*
 * Feeds a linearly changing, keyed value to the target node. The delegate is looked up once at the
 * start, and each update blends the two ends and hands the result over with the key.
 */
#include "engine/actions/ActionTween.h"

#include "engine/actions/ActionHelpers.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to) {
    return createVia<ActionTween>(
        [&](ActionTween* a) { return a->initWithDuration(duration, key, from, to); });
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to) {
    ActionInterval::initWithDuration(duration);
    _key = key;
    _from = from;
    _to = to;
    return true;
}

void ActionTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // For a node that is no delegate the cast gives null; the action then runs out its duration
    // without effect.
    _delegate = dynamic_cast<ActionTweenDelegate*>(target);
    if (!_delegate && target) {
        ENGINE_LOG_ERROR("ActionTween '%s': target is not a tween delegate", _key.c_str());
    }
}

void ActionTween::update(float t) {
    // stop() clears _target but leaves _delegate set, so the first test is what blocks updates
    // after a stop.
    if (!_target || !_delegate) return;
    // Weighted this way both ends come out exact.
    _delegate->updateTweenAction(_from * (1 - t) + _to * t, _key);
}

ActionTween* ActionTween::clone() const {
    return ActionTween::create(_duration, _key, _from, _to);
}
ActionTween* ActionTween::reverse() const {
    return ActionTween::create(_duration, _key, _to, _from);
}

}  // namespace engine
