#pragma once

#include "engine/actions/CompositeActions.h"

namespace engine {

// Runs an inner interval action with its progress reshaped by an easing curve. Every curve
// maps 0 to 0 and 1 to 1 exactly; in between it may leave 0..1 (elastic, back).
class ActionEase : public ActionContainer {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;
    // The eased action.
    ActionInterval* getInnerAction() const { return _inner; }
    // The curve: eased progress for progress t.
    virtual float ease(float t) const = 0;

  protected:
    // (Re)initialises with inner; its progress restarts.
    bool initWithAction(ActionInterval* inner);

    RefPtr<ActionInterval> _inner;
};

// Base of easings with a rate (exponent).
class EaseRateAction : public ActionEase {
  public:
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(ActionInterval* inner, float rate);
    // The exponent.
    float getRate() const { return _rate; }

  protected:
    float _rate = 1;
};

// Starts slow: t^rate.
class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseIn* clone() const override;
    // The reversed inner action with rate 1/rate.
    EaseIn* reverse() const override;
};

// Ends slow: t^(1/rate).
class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseOut* clone() const override;
    // The reversed inner action with rate 1/rate.
    EaseOut* reverse() const override;
};

// Slow at both ends: the in curve for the first half, the out curve for the second.
class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;
    EaseInOut* clone() const override;
    // The reversed inner action with the same rate.
    EaseInOut* reverse() const override;
};

// Base of the elastic easings, with their period (in units of the whole action).
class EaseElastic : public ActionEase {
  public:
    // Period used when none is given.
    static constexpr float DEFAULT_PERIOD = 0.3f;
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(ActionInterval* inner, float period = DEFAULT_PERIOD);
    // The period (fraction of the duration).
    float getPeriod() const { return _period; }

  protected:
    float _period = DEFAULT_PERIOD;
};

// Overshoots the end and settles on it like a spring.
class EaseElasticOut : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* inner, float period = DEFAULT_PERIOD);
    float ease(float t) const override;
    EaseElasticOut* clone() const override;
    // An elastic in around the reversed inner action.
    EaseElastic* reverse() const override;
};

// Winds up like a spring before leaving the start.
class EaseElasticIn : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* inner, float period = DEFAULT_PERIOD);
    float ease(float t) const override;
    EaseElasticIn* clone() const override;
    // An elastic out around the reversed inner action.
    EaseElastic* reverse() const override;
};

// Backs off a little before going forward.
class EaseBackIn : public ActionEase {
  public:
    static EaseBackIn* create(ActionInterval* inner);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(ActionInterval* inner) { return ActionEase::initWithAction(inner); }
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    // A back out around the reversed inner action.
    ActionEase* reverse() const override;
};

// Overshoots the end a little before settling on it.
class EaseBackOut : public ActionEase {
  public:
    static EaseBackOut* create(ActionInterval* inner);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(ActionInterval* inner) { return ActionEase::initWithAction(inner); }
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    // A back in around the reversed inner action.
    ActionEase* reverse() const override;
};

}  // namespace engine
