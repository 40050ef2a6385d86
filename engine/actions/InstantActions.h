#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Makes the node visible.
class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    // Hide.
    FiniteTimeAction* reverse() const override;
};

// Makes the node invisible.
class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    // Show.
    FiniteTimeAction* reverse() const override;
};

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    // Another toggle.
    ToggleVisibility* reverse() const override;
};

// Puts the node at a position (points).
class Place : public ActionInstant {
  public:
    static Place* create(const Point& position);
    // (Re)initialises a kept instance.
    bool initWithPosition(const Point& position);
    void update(float t) override;
    Place* clone() const override;

  private:
    Point _position;
};

// Calls a function.
class CallFunc : public ActionInstant {
  public:
    // Null when function is empty.
    static CallFunc* create(std::function<void()> function);
    // (Re)initialises a kept instance.
    bool initWithFunction(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    // The same call (it has no opposite).
    CallFunc* reverse() const override { return clone(); }

  private:
    std::function<void()> _function;
};

// Calls a function with the node the action runs on.
class CallFuncN : public ActionInstant {
  public:
    // Null when function is empty.
    static CallFuncN* create(std::function<void(Node*)> function);
    // (Re)initialises a kept instance.
    bool initWithFunction(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;
    // The same call (it has no opposite).
    CallFuncN* reverse() const override { return clone(); }

  private:
    std::function<void(Node*)> _function;
};

// Calls a function with an object that the action keeps retained until it is destroyed. Do not
// hand it an object that itself keeps this action: that is a cycle and neither is freed.
class CallFuncO : public ActionInstant {
  public:
    // Null when function is empty; object may be null.
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);
    // (Re)initialises a kept instance.
    bool initWithFunction(std::function<void(Ref*)> function, Ref* object);
    void update(float t) override;
    CallFuncO* clone() const override;
    // The same call (it has no opposite).
    CallFuncO* reverse() const override { return clone(); }
    // The object handed to the function.
    Ref* getObject() const { return _object; }

  private:
    std::function<void(Ref*)> _function;
    RefPtr<Ref> _object;
};

// Removes the node from its parent; with cleanup its actions and callbacks stop too.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    // (Re)initialises a kept instance.
    bool initWithCleanup(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;

  private:
    bool _cleanup = true;
};

}  // namespace engine
