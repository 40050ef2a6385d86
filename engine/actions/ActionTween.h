#pragma once

#include <string>

#include "engine/actions/Action.h"

namespace engine {

// Implemented by nodes that animate their own values through keyed tweens.
class ActionTweenDelegate {
  public:
    virtual ~ActionTweenDelegate() = default;
    // Called every step of a tween on this node with the current value for key.
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

// Animates a named value from one number to another; the target node, which must implement
// ActionTweenDelegate, gets exactly from on the first step and exactly to on the last.
class ActionTween : public ActionInterval {
  public:
    // Tweens key from from to to over duration s.
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    // (Re)initialises a kept instance; its progress restarts.
    bool initWithDuration(float duration, const std::string& key, float from, float to);
    // Logs an error and tweens nothing when target is not a delegate.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ActionTween* clone() const override;
    // Tweens from to back to from.
    ActionTween* reverse() const override;

    // The value's name, as handed to the delegate.
    const std::string& getKey() const { return _key; }
    // Start and end values.
    float getFrom() const { return _from; }
    float getTo() const { return _to; }

  private:
    std::string _key;
    float _from = 0;
    float _to = 0;
    ActionTweenDelegate* _delegate = nullptr;  // the target, seen as a delegate
};

}  // namespace engine
