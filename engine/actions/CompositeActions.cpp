/*
 * Builds actions out of other actions: one after another, side by side, repeated, endless, or
 * bound to a fixed node. A container turns its own progress into a 0..1 progress for each child,
 * and starts, updates and stops the children itself; the action manager steps just the outermost
 * one. Lengths are measured again at every start, because children may have been initialised anew.
 * A child call can stop or restart its own container, so start and stop bump _run, and an update
 * loop that finds it changed leaves without touching the newer state.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionHelpers.h"
#include "engine/base/Log.h"

namespace engine {

namespace detail {

// A container's refreshDuration() calls back here for what it holds, so nested containers are
// measured from the innermost outwards.
float refreshedDuration(FiniteTimeAction* a) {
    if (auto* container = dynamic_cast<ActionContainer*>(a)) container->refreshDuration();
    return a->getDuration();
}

}  // namespace detail

namespace {

// Runs of a repeat-forever finished within one step at most; a tiny inner duration with a big
// step would otherwise spin for a long time.
constexpr int MAX_RUNS_PER_STEP = 1024;

// An empty list passes, which gives a container of duration 0.
bool allPresent(const std::vector<FiniteTimeAction*>& actions) {
    return std::all_of(actions.begin(), actions.end(), [](FiniteTimeAction* a) { return a; });
}

template <typename Container>
std::vector<FiniteTimeAction*> clonedChildren(const Container& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (const auto& a : actions)
        out.push_back(a->clone());
    return out;
}

}  // namespace

// --- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return createWithArray({a, b});
}

Sequence* Sequence::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createVia<Sequence>([&](Sequence* s) { return s->initWithArray(actions); });
}

bool Sequence::initWithArray(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions)) {
        ENGINE_LOG_ERROR("Sequence: null action among %zu", actions.size());
        return false;
    }
    _actions.assign(actions.begin(), actions.end());
    // This resets progress and sets the duration to 0, so it must come before refreshDuration(),
    // which stores the real one.
    ActionInterval::initWithDuration(0);
    refreshDuration();
    _current = 0;
    _currentStarted = false;
    return true;
}

// _ends holds running totals: children of 1, 0 and 2 s give 1, 1 and 3. A negative length counts
// as 0, so the totals never fall.
void Sequence::refreshDuration() {
    _ends.resize(_actions.size());
    float end = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        end += std::max(0.0f, detail::refreshedDuration(_actions[i]));
        _ends[i] = end;
    }
    _duration = end;
}

void Sequence::startWithTarget(Node* target) {
    refreshDuration();
    ActionInterval::startWithTarget(target);
    ++_run;
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    ++_run;
    // Just the child in progress needs a stop: earlier ones were stopped as they ended and later
    // ones have not been started.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// One call may finish several children. With lengths of 1, 1 and 2 s and t = 0.6, now is 2.4: the
// first two get update(1) and the third gets (2.4 - 2) / 2 = 0.2.
void Sequence::update(float t) {
    if (!_target) return;
    const unsigned run = _run;
    const float now = t * _duration;
    while (_current < _actions.size()) {
        FiniteTimeAction* child = _actions[_current];
        if (!_currentStarted) {
            // Set before the start, so that a stop() of the sequence from inside the child's start
            // also stops the child.
            _currentStarted = true;
            child->startWithTarget(_target);
            if (run != _run) return;
        }
        const float start = _current > 0 ? _ends[_current - 1] : 0;
        const float end = _ends[_current];
        // The test on t makes every remaining child finish at full progress, even if rounding
        // leaves now just below the last end.
        if (t >= 1 || now >= end) {
            child->update(1);
            if (run != _run) return;
            // The position moves on before child->stop(), so a nested stop() of the sequence does
            // not stop this child a second time.
            _currentStarted = false;
            ++_current;
            child->stop();
            if (run != _run) return;
            continue;
        }
        child->update(end > start ? (now - start) / (end - start) : 0);
        return;
    }
}

Sequence* Sequence::clone() const {
    return createWithArray(clonedChildren(_actions));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child without a reverse makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithArray(reversed);
}

// --- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
    return createWithArray({a, b});
}

Spawn* Spawn::createWithArray(const std::vector<FiniteTimeAction*>& actions) {
    return createVia<Spawn>([&](Spawn* s) { return s->initWithArray(actions); });
}

bool Spawn::initWithArray(const std::vector<FiniteTimeAction*>& actions) {
    if (!allPresent(actions)) {
        ENGINE_LOG_ERROR("Spawn: null action among %zu", actions.size());
        return false;
    }
    _actions.assign(actions.begin(), actions.end());
    _finished.assign(_actions.size(), false);
    ActionInterval::initWithDuration(0);
    refreshDuration();
    return true;
}

// The longest child sets the length; shorter ones end early in update().
void Spawn::refreshDuration() {
    float longest = 0;
    for (auto& a : _actions)
        longest = std::max(longest, detail::refreshedDuration(a));
    _duration = longest;
}

void Spawn::startWithTarget(Node* target) {
    refreshDuration();
    ActionInterval::startWithTarget(target);
    // The number is taken after the bump, so the check in the loop notices a stop or restart
    // caused by a child's start, and the remaining children are not started for an outdated run.
    const unsigned run = ++_run;
    _finished.assign(_actions.size(), false);
    for (auto& a : _actions) {
        a->startWithTarget(target);
        if (run != _run) return;
    }
}

void Spawn::stop() {
    ++_run;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            // Marked before the call, so a nested stop() or update() passes over this child.
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!_target) return;
    const unsigned run = _run;
    const float now = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* child = _actions[i];
        // With children of 1 and 4 s and t = 0.5, now is 2: the first ends with update(1) and the
        // second gets 2 / 4 = 0.5. For t from 0 up, a child of length 0 ends at once, so now / d
        // never divides by 0.
        const float d = child->getDuration();
        const bool ends = t >= 1 || now >= d;
        child->update(ends ? 1 : now / d);
        if (run != _run) return;
        if (ends) {
            _finished[i] = true;
            child->stop();
            if (run != _run) return;
        }
    }
}

Spawn* Spawn::clone() const {
    return createWithArray(clonedChildren(_actions));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (auto& a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return createWithArray(reversed);
}

// --- Repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createVia<Repeat>([&](Repeat* r) { return r->initWithAction(action, times); });
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    _inner = action;
    _times = times;
    _completed = 0;
    _innerStarted = false;
    ActionInterval::initWithDuration(0);
    refreshDuration();
    return true;
}

void Repeat::refreshDuration() {
    // With _times at 0 the duration is 0 and update() never starts the inner action.
    _duration = std::max(0.0f, detail::refreshedDuration(_inner)) * static_cast<float>(_times);
}

void Repeat::startWithTarget(Node* target) {
    refreshDuration();
    ActionInterval::startWithTarget(target);
    ++_run;
    _completed = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    ++_run;
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!_target) return;
    const unsigned run = _run;
    // Progress counted in runs of the inner action.
    const float runs = t * static_cast<float>(_times);
    while (_completed < _times) {
        if (!_innerStarted) {
            _innerStarted = true;
            _inner->startWithTarget(_target);
            if (run != _run) return;
        }
        // With 4 runs and t = 0.6, runs is 2.4: two runs end and the third gets 0.4. When the
        // inner action has no length, the first step already brings t = 1 and all the runs
        // complete in that one call.
        if (t >= 1 || runs >= static_cast<float>(_completed + 1)) {
            _inner->update(1);
            if (run != _run) return;
            // As in Sequence, the run is closed before stop(), so a nested stop() of the repeat
            // leaves the inner action alone.
            _innerStarted = false;
            ++_completed;
            _inner->stop();
            if (run != _run) return;
            continue;
        }
        _inner->update(runs - static_cast<float>(_completed));
        return;
    }
}

Repeat* Repeat::clone() const {
    // The inner action is cloned too, because it holds the target and progress of a single run.
    return Repeat::create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? Repeat::create(r, _times) : nullptr;
}

// --- RepeatForever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createVia<RepeatForever>([&](RepeatForever* r) { return r->initWithAction(action); });
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    ActionInterval::initWithDuration(0);
    _phase = 0;
    refreshDuration();
    return true;
}

// The length goes into _innerDuration; _duration is left alone, as an endless action has no total
// to measure progress against.
void RepeatForever::refreshDuration() {
    _innerDuration = detail::refreshedDuration(_inner);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _phase = 0;
    refreshDuration();
    // Started right here, whereas Sequence and Repeat wait for their first update().
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    ++_run;
    _inner->stop();
    ActionInterval::stop();
}

// Works on step() because there is no overall 0..1 progress. _phase is the time into the current
// run: with an inner length of 1 s, a _phase of 0.75 and a dt of 0.5 it becomes 1.25, so one run
// ends and the next gets 0.25.
void RepeatForever::step(float dt) {
    if (!_target) return;
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
        _phase += dt;
    }
    const unsigned run = _run;
    Node* target = _target;
    // A run that takes no time completes once per step.
    if (_innerDuration <= 0) {
        _inner->update(1);
        if (run != _run) return;
        _inner->stop();
        refreshDuration();
        _inner->startWithTarget(target);
        _phase = 0;
        return;
    }
    for (int runs = 0; _phase >= _innerDuration; ++runs) {
        _inner->update(1);
        if (run != _run) return;
        _inner->stop();
        // The excess is carried over rather than reset, so the loop keeps its rhythm at uneven
        // frame times. The length subtracted is that of the run just ended, hence before the
        // refresh.
        _phase -= _innerDuration;
        refreshDuration();
        _inner->startWithTarget(target);
        if (run != _run) return;
        // The inner action may have lost its length in the refresh; leaving here keeps a zero
        // divisor from the code below, and the next step handles it.
        if (_innerDuration <= 0) return;
        if (runs + 1 >= MAX_RUNS_PER_STEP) {
            // Whole runs still due are skipped and just the place within a run is kept: 10.25 s
            // left with a 0.5 s run gives 0.25.
            _phase = std::fmod(_phase, _innerDuration);
            break;
        }
    }
    _inner->update(_phase / _innerDuration);
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

// --- TargetedAction --------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createVia<TargetedAction>(
        [&](TargetedAction* a) { return a->initWithTarget(target, action); });
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return false;
    _forcedTarget = target;
    _inner = action;
    _innerStarted = false;
    ActionInterval::initWithDuration(0);
    refreshDuration();
    return true;
}

void TargetedAction::refreshDuration() {
    _duration = detail::refreshedDuration(_inner);
}

// The wrapper is bound to the node it runs on while the inner action drives _forcedTarget, so a
// manager finds the action under the former, not the latter.
void TargetedAction::startWithTarget(Node* target) {
    refreshDuration();
    ActionInterval::startWithTarget(target);
    ++_run;
    _innerStarted = true;
    _inner->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() {
    ++_run;
    // The flag keeps a second stop() from reaching the inner action again.
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (_target && _innerStarted) _inner->update(t);
}

TargetedAction* TargetedAction::clone() const {
    // The copy keeps driving the same forced target, whichever node it is run on.
    return TargetedAction::create(_forcedTarget, _inner->clone());
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? TargetedAction::create(_forcedTarget, r) : nullptr;
}

}  // namespace engine
