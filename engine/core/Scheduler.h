#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A member function called with the elapsed time (s), e.g. &MyLayer::tick.
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(_SEL) static_cast<::engine::SEL_SCHEDULE>(&_SEL)

// Repeat count meaning "until unscheduled".
constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;

// Calls a target's selector (or a callable) at an interval. Usable by hand: the first update()
// only starts it, so the first firing comes one interval (or the delay) after that; at each
// firing the elapsed time restarts at zero (overflow is dropped, never carried).
class Timer : public Ref {
  public:
    static Timer* create(Ref* target, SEL_SCHEDULE selector, float interval,
                         unsigned repeat = REPEAT_FOREVER, float delay = 0);
    bool init(Ref* target, SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    bool initWithCallback(std::function<void(float)> callback, float interval, unsigned repeat,
                          float delay);

    // Advances by dt (s) and fires when due.
    void update(float dt);
    float interval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }
    // True once a limited timer has fired repeat + 1 times.
    bool isDone() const { return _done; }
    Ref* target() const { return _target; }
    SEL_SCHEDULE selector() const { return _selector; }

  private:
    void fire(float dt);

    Ref* _target = nullptr;  // not retained: the scheduler's owner keeps it alive
    SEL_SCHEDULE _selector = nullptr;
    std::function<void(float)> _callback;
    float _interval = 0;
    float _delay = 0;
    float _elapsed = -1;
    unsigned _repeat = REPEAT_FOREVER;
    unsigned _timesExecuted = 0;
    bool _useDelay = false;
    bool _done = false;
};

// Runs per-frame updates, one-shot callbacks after a delay and interval callbacks.
// Unscheduling anything, including the running callback itself, is safe from inside a callback.
class Scheduler : public Ref {
  public:
    Scheduler();
    ~Scheduler() override;

    // Calls callback(dt) every frame until unscheduleUpdate(target). Lower priority runs first.
    void scheduleUpdate(void* target, int priority, bool paused,
                        std::function<void(float)> callback);
    void unscheduleUpdate(void* target);

    // Room for n more timers and n more per-frame updates at once, with spare timers made now
    // (as many as are ever kept), so that a loading moment can spare play the first growth.
    void reserveTimers(size_t n);
    // Calls target->*selector every interval s (0: every frame), repeat + 1 times, after delay.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // The same for a callable known by key.
    void schedule(std::function<void(float)> callback, void* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Removes every update, selector and keyed callback of target.
    void unscheduleAllForTarget(void* target);
    // Freezes what target has scheduled now; what it schedules later still runs.
    void pauseTarget(void* target);
    // Thaws everything target has scheduled.
    void resumeTarget(void* target);
    // Whether any entry of target is paused.
    bool isTargetPaused(const void* target) const;
    // Whether something other than except's updates would run next frame.
    bool hasRunningEntries(const void* except) const;

    // Runs one frame of dt seconds (scaled by timeScale()).
    void update(float dt);
    void setTimeScale(float scale) { _timeScale = scale; }
    float timeScale() const { return _timeScale; }

  private:
    struct UpdateEntry {
        void* target;
        int priority;
        bool paused;
        bool removed;
        std::function<void(float)> callback;
    };
    struct TimerEntry {
        void* target;
        SEL_SCHEDULE selector;
        std::string key;
        bool paused;
        bool removed;
        Timer* timer;
    };
    // Most finished timers kept for reuse.
    static constexpr size_t MAX_SPARE_TIMERS = 32;

    void compact();
    TimerEntry* findTimer(const void* target, SEL_SCHEDULE selector, const std::string* key);
    // A timer to initialise: a kept one, or a new one (one reference, ours).
    Timer* takeTimer();
    // Gives up our reference to a finished timer, keeping it when nobody else has one.
    void dropTimer(Timer* timer);

    std::vector<UpdateEntry> _updates;
    std::vector<TimerEntry> _timers;
    std::vector<Timer*> _spareTimers;  // one reference each
    float _timeScale = 1;
    int _updating = 0;
    bool _dirty = false;
};

}  // namespace engine
