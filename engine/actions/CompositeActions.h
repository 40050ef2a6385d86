#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

namespace engine {

// Base of actions that drive other actions (sequence, spawn, repeat, easings, ...). Their
// duration follows their children, which may be initialised again while kept, so it is worked
// out anew every time the container starts.
class ActionContainer : public ActionInterval {
  public:
    // Recomputes the duration (s) from the children, refreshing nested containers first.
    virtual void refreshDuration() = 0;

  protected:
    // Bumped by every start and stop: a child's callback may stop or restart its container,
    // and the container's update must then not go on with stale state.
    unsigned _run = 0;
};

// Runs actions one after the other. Time left over when one ends goes to the next, an instant
// action fires once when it is reached, and a big step may run through several children.
class Sequence : public ActionContainer {
  public:
    // A sequence of the given actions (null when one is null).
    template <typename... Actions>
    static Sequence* create(Actions*... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    // A sequence of a then b.
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    // A sequence of actions in order (null when one is null).
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    // (Re)initialises a kept instance with new children; its progress restarts.
    bool initWithArray(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;
    Sequence* clone() const override;
    // The reversed children in reverse order (null when one has no reverse).
    Sequence* reverse() const override;

    // Number of children.
    size_t getActionCount() const { return _actions.size(); }
    // Child at index (0-based, in running order).
    FiniteTimeAction* getActionAt(size_t index) const { return _actions[index]; }

  private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<float> _ends;  // s from the sequence's start at which each child ends
    size_t _current = 0;
    bool _currentStarted = false;
};

// Runs actions at the same time. It lasts as long as the longest; shorter ones finish at their
// own end and then wait, so all of them end together.
class Spawn : public ActionContainer {
  public:
    // A spawn of the given actions (null when one is null).
    template <typename... Actions>
    static Spawn* create(Actions*... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    // A spawn of a and b.
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b);
    // A spawn of actions (null when one is null).
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    // (Re)initialises a kept instance with new children; its progress restarts.
    bool initWithArray(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;
    Spawn* clone() const override;
    // The reversed children (null when one has no reverse).
    Spawn* reverse() const override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> _actions;
    std::vector<bool> _finished;
};

// Runs an action a number of times, restarting it each time (relative actions carry on from
// where the last run ended; an instant action fires that many times).
class Repeat : public ActionContainer {
  public:
    // Runs action times times.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;
    Repeat* clone() const override;
    // Repeats the inner action's reverse (null when it has none).
    Repeat* reverse() const override;

    // The repeated action.
    FiniteTimeAction* getInnerAction() const { return _inner; }
    // How many runs.
    unsigned getTimes() const { return _times; }

  private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned _times = 1;
    unsigned _completed = 0;
    bool _innerStarted = false;
};

// Runs an interval action over and over, restarting it each time; it is never done. Time left
// over at the end of a run goes to the next one. Not for use inside a sequence or spawn.
class RepeatForever : public ActionContainer {
  public:
    // Repeats action until stopped.
    static RepeatForever* create(ActionInterval* action);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void refreshDuration() override;
    RepeatForever* clone() const override;
    // Repeats the inner action's reverse (null when it has none).
    RepeatForever* reverse() const override;

    // The repeated action.
    ActionInterval* getInnerAction() const { return _inner; }

  private:
    RefPtr<ActionInterval> _inner;
    float _innerDuration = 0;  // s, taken when a run starts
    float _phase = 0;          // s into the current run
};

// Runs an action on another node (kept retained) than the one it is started on.
class TargetedAction : public ActionContainer {
  public:
    // Runs action on target whatever node this is started on.
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void refreshDuration() override;
    TargetedAction* clone() const override;
    // The inner action's reverse on the same node (null when it has none).
    TargetedAction* reverse() const override;

    // The node the inner action runs on.
    Node* getForcedTarget() const { return _forcedTarget; }

  private:
    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _inner;
    bool _innerStarted = false;
};

}  // namespace engine
