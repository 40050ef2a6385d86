#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

// Jolts its target by random offsets every step for a while. The offsets add up: the target
// wanders rather than snapping back between steps.
class CCShake final : public engine::ActionInterval {
  public:
    static CCShake* createWithDuration(float duration, float strengthX, float strengthY);
    static CCShake* createWithDuration(float duration, float strength);
    // (Re)initialises duration and strengths and clears restoreOnStop.
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    CCShake* clone() const override;

    // When the shake stops, put the target back where the shake started.
    bool restoreOnStop = false;
    float initialX = 0, initialY = 0;
    float strengthX = 0, strengthY = 0;
};

// Plays an inner action and removes its target from the scene graph when it ends.
class CCRemoveSelfAtLast final : public engine::ActionInterval {
  public:
    static CCRemoveSelfAtLast* create(engine::FiniteTimeAction* action, bool cleanup);
    static CCRemoveSelfAtLast* action(engine::FiniteTimeAction* action, bool cleanup) {
        return create(action, cleanup);
    }
    // Fades its target out over seconds, then removes it with clean-up (a window's flash).
    static CCRemoveSelfAtLast* fadeOut(float seconds);
    bool initWithAction(engine::FiniteTimeAction* action, bool cleanup);
    ~CCRemoveSelfAtLast() override;

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    CCRemoveSelfAtLast* clone() const override;
    engine::FiniteTimeAction* innerAction() const { return _inner; }

  private:
    engine::FiniteTimeAction* _inner = nullptr;  // retained
    bool _cleanup = true;
    bool _removed = false;
};
