/*
 * Drives per-frame callbacks and timers from one update() call per frame. It walks the per-frame
 * entries first, then the timers, advancing both by the same scaled dt. While a walk runs, removal
 * only marks entries and additions go to the end, so indices stay valid; compact() tidies up once
 * the outermost walk has ended. Each timer entry owns one reference to its timer, and finished
 * timers can return to a small spare pool that later schedules draw from.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/base/InsertionSort.h"

namespace engine {

// --- Timer -------------------------------------------------------------------------------

Timer* Timer::create(Ref* target, SEL_SCHEDULE selector, float interval, unsigned repeat,
                     float delay) {
    return createWith<Timer>(target, selector, interval, repeat, delay);
}

// Sets every field, because timers come back from the spare pool: a reused one would otherwise
// keep its old count or _done flag. An elapsed time of -1 marks a timer that has not started, and
// a delay of 0 or less means no delay.
bool Timer::init(Ref* target, SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    _target = target;
    _selector = selector;
    _callback = nullptr;
    _interval = interval;
    _repeat = repeat;
    _delay = delay;
    _useDelay = delay > 0;
    _elapsed = -1;
    _timesExecuted = 0;
    _done = false;
    return true;
}

bool Timer::initWithCallback(std::function<void(float)> callback, float interval, unsigned repeat,
                             float delay) {
    // Must come first, because init() clears _callback.
    init(nullptr, nullptr, interval, repeat, delay);
    _callback = std::move(callback);
    return true;
}

void Timer::fire(float dt) {
    ++_timesExecuted;
    // repeat counts the firings after the first: with repeat 2, the third firing makes 3 > 2 and
    // sets _done. The flag is set before the callback runs, so isDone() is already true inside the
    // last one.
    if (_repeat != REPEAT_FOREVER && _timesExecuted > _repeat) _done = true;
    if (_callback) {
        _callback(dt);
    } else if (_target && _selector) {
        (_target->*_selector)(dt);
    }
}

void Timer::update(float dt) {
    if (_done) return;
    if (_elapsed < 0) {
        // The first update only starts the timer.
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    // With interval 1 and steps of 0.4, the updates after the starting one reach 0.4, 0.8 and 1.2;
    // the third fires with 1.2 and the count restarts at 0.
    _elapsed += dt;
    // The delay stands in for the interval at the first firing only. With delay 2 and interval
    // 0.5, the timer fires about 2 s after starting, then about every 0.5 s.
    if (_useDelay) {
        if (_elapsed >= _delay) {
            float elapsed = _elapsed;
            _elapsed = 0;
            _useDelay = false;
            fire(elapsed);
        }
        return;
    }
    if (_elapsed >= _interval) {
        // The callback gets the time really elapsed, not the interval, and the timer has already
        // restarted when it runs.
        float elapsed = _elapsed;
        _elapsed = 0;
        fire(elapsed);
    }
}

// --- Scheduler ---------------------------------------------------------------------------

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (TimerEntry& t : _timers)
        t.timer->release();
    for (Timer* timer : _spareTimers)
        timer->release();
}

// The spare pool is topped up to n but not past 32: with 4 kept, n = 10 makes 6 more and n = 40
// makes 28.
void Scheduler::reserveTimers(size_t n) {
    _timers.reserve(_timers.size() + n);
    _updates.reserve(_updates.size() + n);
    _spareTimers.reserve(MAX_SPARE_TIMERS);
    while (_spareTimers.size() < std::min(n, MAX_SPARE_TIMERS)) {
        auto* timer = new Timer();
        timer->init(nullptr, nullptr, 0, REPEAT_FOREVER, 0);
        _spareTimers.push_back(timer);
    }
}

Timer* Scheduler::takeTimer() {
    if (_spareTimers.empty()) return new Timer();
    Timer* timer = _spareTimers.back();
    _spareTimers.pop_back();
    return timer;
}

void Scheduler::dropTimer(Timer* timer) {
    // Nobody else holds it: keep it for the next schedule (a beam retracting each release
    // schedules one), unless enough are kept already.
    if (timer->referenceCount() == 1 && _spareTimers.size() < MAX_SPARE_TIMERS) {
        // Drops the callback now, and with it whatever the callback captured, instead of holding
        // it until the timer is reused.
        timer->init(nullptr, nullptr, 0, REPEAT_FOREVER, 0);
        _spareTimers.push_back(timer);
        return;
    }
    timer->release();
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               std::function<void(float)> callback) {
    for (UpdateEntry& u : _updates) {
        if (u.target == target && !u.removed) {
            u.priority = priority;
            u.callback = std::move(callback);
            return;
        }
    }
    UpdateEntry entry{target, priority, paused, false, std::move(callback)};
    // Stable by priority: equal priorities keep the order they were scheduled in.
    auto it = std::upper_bound(_updates.begin(), _updates.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    if (_updating > 0) {
        // Inserting would shift the walk; append and let compact() re-sort.
        _updates.push_back(std::move(entry));
        _dirty = true;
    } else {
        // With priorities 0, 0 and 5, a new 0 goes in at index 2, just before the 5.
        _updates.insert(it, std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    for (UpdateEntry& u : _updates) {
        if (u.target == target && !u.removed) {
            u.removed = true;
            _dirty = true;
        }
    }
    // Inside a walk the marked entry stays until the outermost update() ends; erasing it here
    // would shift the indices the walk relies on.
    if (_updating == 0) compact();
}

// A null key asks for a selector timer, whose own key is empty; otherwise only target and key are
// compared. The returned pointer holds only until _timers next changes.
Scheduler::TimerEntry* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector,
                                            const std::string* key) {
    for (TimerEntry& t : _timers) {
        if (t.removed || t.target != target) continue;
        if (key ? t.key == *key : (t.key.empty() && t.selector == selector)) return &t;
    }
    return nullptr;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (TimerEntry* existing = findTimer(target, selector, nullptr)) {
        // Rescheduling changes the interval only, like a running timer would expect.
        existing->timer->setInterval(interval);
        return;
    }
    Timer* timer = takeTimer();
    timer->init(target, selector, interval, repeat, delay);
    _timers.push_back({target, selector, std::string(), paused, false, timer});
}

// target is only an identity here: it is compared but not dereferenced. If the key is already live
// for it, the new callback is discarded and the old one runs on with the new interval.
void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (TimerEntry* existing = findTimer(target, nullptr, &key)) {
        existing->timer->setInterval(interval);
        return;
    }
    Timer* timer = takeTimer();
    timer->initWithCallback(std::move(callback), interval, repeat, delay);
    _timers.push_back({target, nullptr, key, paused, false, timer});
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (TimerEntry* t = findTimer(target, selector, nullptr)) {
        t->removed = true;
        _dirty = true;
    }
    if (_updating == 0) compact();
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (TimerEntry* t = findTimer(target, nullptr, &key)) {
        t->removed = true;
        _dirty = true;
    }
    if (_updating == 0) compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return const_cast<Scheduler*>(this)->findTimer(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(target, nullptr, &key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (TimerEntry& t : _timers) {
        if (t.target == target && !t.removed) {
            t.removed = true;
            _dirty = true;
        }
    }
    unscheduleUpdate(target);
    if (_updating == 0) compact();
}

// The flag sits on each entry, so a pause made during a walk also stops entries not yet reached. A
// paused timer keeps its elapsed time: one at 0.4 of 1 s still has 0.6 s to go after resuming.
void Scheduler::pauseTarget(void* target) {
    for (TimerEntry& t : _timers) {
        if (t.target == target) t.paused = true;
    }
    for (UpdateEntry& u : _updates) {
        if (u.target == target) u.paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    for (TimerEntry& t : _timers) {
        if (t.target == target) t.paused = false;
    }
    for (UpdateEntry& u : _updates) {
        if (u.target == target) u.paused = false;
    }
}

bool Scheduler::isTargetPaused(const void* target) const {
    for (const TimerEntry& t : _timers) {
        if (t.target == target && !t.removed && t.paused) return true;
    }
    for (const UpdateEntry& u : _updates) {
        if (u.target == target && !u.removed && u.paused) return true;
    }
    return false;
}

// except leaves out per-frame updates only; a running timer counts whatever its target is.
bool Scheduler::hasRunningEntries(const void* except) const {
    for (const UpdateEntry& u : _updates) {
        if (!u.removed && !u.paused && u.target != except) return true;
    }
    for (const TimerEntry& t : _timers) {
        if (!t.removed && !t.paused) return true;
    }
    return false;
}

void Scheduler::compact() {
    if (!_dirty) return;
    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const UpdateEntry& u) { return u.removed; }),
                   _updates.end());
    // Updates added during a walk were appended out of order: 0, 5 and an added 3 become 0, 3, 5.
    insertionSort(_updates.begin(), _updates.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
        return a.priority < b.priority;
    });
    size_t out = 0;
    for (size_t i = 0; i < _timers.size(); ++i) {
        if (_timers[i].removed) {
            dropTimer(_timers[i].timer);
        } else {
            _timers[out++] = std::move(_timers[i]);
        }
    }
    _timers.resize(out);
    _dirty = false;
}

void Scheduler::update(float dt) {
    dt *= _timeScale;
    ++_updating;
    // Entries added during the walk start next frame.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (_updates[i].removed || _updates[i].paused) continue;
        // Copy: the callback may reschedule and so replace itself.
        auto callback = _updates[i].callback;
        callback(dt);
    }
    // Read after the updates have run, so a timer scheduled by one of them gets its starting
    // update in this same frame.
    const size_t timerCount = _timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        if (_timers[i].removed || _timers[i].paused) continue;
        Timer* timer = _timers[i].timer;
        timer->retain();
        timer->update(dt);
        // Indexed again rather than kept as a reference, because the callback may have scheduled
        // more and reallocated _timers.
        if (timer->isDone() && !_timers[i].removed) {
            _timers[i].removed = true;
            _dirty = true;
        }
        timer->release();
    }
    --_updating;
    if (_updating == 0) compact();
}

}  // namespace engine
