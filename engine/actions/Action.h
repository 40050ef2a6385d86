#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Tag meaning "no tag".
constexpr int ACTION_TAG_INVALID = -1;

// Something a node does over time. Started by an action manager with startWithTarget(), then
// step(dt) once per frame until isDone(), then stop().
class Action : public Ref {
  public:
    // Binds the action to target and resets its progress. Overrides must call the base.
    virtual void startWithTarget(Node* target);
    // Called when the action ends or is removed; clears the target. Overrides call the base.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies progress t (0..1 for interval actions).
    virtual void update(float t) { (void)t; }
    // True when the action has finished.
    virtual bool isDone() const { return true; }
    // A fresh copy that can run on another node (autoreleased).
    virtual Action* clone() const = 0;

    Node* getTarget() const { return _target; }
    // The node the action was first started on (kept while the target is swapped by wrappers).
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = ACTION_TAG_INVALID;
};

// An action with a duration (s).
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    // The action that undoes this one, or null when there is none (autoreleased).
    virtual FiniteTimeAction* reverse() const { return nullptr; }

  protected:
    float _duration = 0;
};

// An action that happens at once: its first step applies it and it is done.
class ActionInstant : public FiniteTimeAction {
  public:
    void step(float dt) override;
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;

  private:
    bool _done = false;
};

// An action spread over its duration. The first step starts it with elapsed 0; later steps add
// dt; update() gets min(1, elapsed / duration) (a zero duration gives 1 at once).
class ActionInterval : public FiniteTimeAction {
  public:
    // (Re)initialises the duration (s) and the progress; kept actions may be initialised again.
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return _elapsed >= _duration && !_firstTick; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // Seconds run so far.
    float getElapsed() const { return _elapsed; }
    // Used by wrappers that drive an inner action with their own timing.
    void setFirstTick(bool firstTick) { _firstTick = firstTick; }

  protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

}  // namespace engine
