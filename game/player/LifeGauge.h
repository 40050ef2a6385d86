#pragma once

#include <vector>

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "game/util/Kept.h"

// Which way a gauge's bar fills.
enum ProgressDirection {
    PROGRESS_DIRECTION_BOTTOM_TO_TOP = 0,
    PROGRESS_DIRECTION_TOP_TO_BOTTOM = 1,
    PROGRESS_DIRECTION_LEFT_TO_RIGHT = 2,
    PROGRESS_DIRECTION_LEFT_TO_RIGHT_FROM_TOP = 3,
};

// A bar showing a value between 0 and a maximum.
class LifeGauge : public engine::ProgressTimer {
  public:
    // Told of every change of the value.
    class LifeAddDelegate {
      public:
        virtual ~LifeAddDelegate() = default;
        virtual void onLifeAdd(LifeGauge* gauge, float oldLife, float newLife) = 0;
    };

    static constexpr float DEFAULT_DURATION = 0.5f;  // s for an animated change across the bar

    // A bar over sprite filling in direction, holding life of maxLife; null without a sprite.
    static LifeGauge* create(engine::Sprite* sprite, ProgressDirection direction, float maxLife,
                             float life);
    bool init(engine::Sprite* sprite, ProgressDirection direction, float maxLife, float life);

    // Adds delta (clamped to 0..max), shown at once or animated.
    void addLife(float delta, bool animated);
    void setLife(float value, bool animated) { addLife(value - _life, animated); }
    float currentLife() const { return _life; }
    float getMaxLife() const { return _maxLife; }
    void setMaxLife(float maxLife);
    void setDuration(float duration) { _duration = duration; }
    // Values outside the enum leave the bar as it is.
    void setDirection(ProgressDirection direction);
    // Not retained: the listener must outlive the gauge or never be told again.
    void addLifeAddDelegate(LifeAddDelegate* delegate);

    // Shows p percent and makes the value match it.
    void setPercentage(float p);
    // getColor() / setColor() read and set the bar sprite's colour (the timer passes it on).

    static float calcPercentage(float max, float value) { return value / max * 100.0f; }
    static float calcValue(float max, float percent) { return max * percent * 0.01f; }

  protected:
    // Runs the bar from one percentage to another over seconds.
    void runProgress(float seconds, float from, float to);

    float _duration = DEFAULT_DURATION;
    ProgressDirection _direction = PROGRESS_DIRECTION_BOTTOM_TO_TOP;
    float _maxLife = 0;
    float _life = 0;
    std::vector<LifeAddDelegate*> _listeners;
    // Two: a change may come while the last one still runs.
    Kept<engine::ProgressFromTo, 2> _progress;
};
