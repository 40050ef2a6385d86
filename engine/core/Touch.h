#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) on the screen; locations in design points.
class Touch : public Ref {
  public:
    Touch(int id, Point location)
        : _id(id), _start(location), _previous(location), _location(location) {}
    int getId() const { return _id; }
    Point getLocation() const { return _location; }
    Point getPreviousLocation() const { return _previous; }
    Point getStartLocation() const { return _start; }
    Point getDelta() const { return _location - _previous; }
    // Moves the touch (the old location becomes the previous one).
    void moveTo(Point location) {
        _previous = _location;
        _location = location;
    }
    // Makes the touch a new one (the dispatcher reuses ended touches nobody kept).
    void restart(int id, Point location) {
        _id = id;
        _start = _previous = _location = location;
    }

  private:
    int _id;
    Point _start, _previous, _location;
};

using TouchSet = std::vector<Touch*>;

// A receiver that is offered each touch alone and may claim it (menus).
class TouchReceiver {
  public:
    virtual ~TouchReceiver() = default;
    // Return true to claim the touch: its moves and end then come here.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { onTouchEnded(touch); }
};

// A receiver of sets of touches (the game's controller).
class TouchesReceiver {
  public:
    virtual ~TouchesReceiver() = default;
    virtual void onTouchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void onTouchesCancelled(const TouchSet& touches) { onTouchesEnded(touches); }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes touches: single-touch receivers first, by priority (lower first), may claim a touch;
// multi-touch receivers then get the rest, by priority. Receivers may be added or removed
// from inside a callback.
class TouchDispatcher final {
  public:
    // swallows: a claimed touch is hidden from the multi-touch receivers.
    void addTargetedReceiver(TouchReceiver* receiver, int priority, bool swallows);
    void addStandardReceiver(TouchesReceiver* receiver, int priority);
    void removeReceiver(const void* receiver);
    void removeAll();
    bool hasReceiver(const void* receiver) const;

    // Feeds one platform touch (id: finger id) in design points.
    void handleTouch(TouchPhase phase, int id, Point location);
    // Feeds several touches of one phase at once (one set for the multi-touch receivers).
    void handleTouches(TouchPhase phase, const std::vector<std::pair<int, Point>>& touches);
    // Ends every touch still down (focus lost, scene replaced).
    void cancelAll();
    // Off, touches reach nobody (the director holds them while the scene changes).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Number of touches currently down.
    size_t activeTouchCount() const { return _active.size(); }

  private:
    struct Targeted {
        TouchReceiver* receiver;
        int priority;
        bool swallows;
        bool removed;
        std::vector<int> claimed;  // touch ids this receiver owns
    };
    struct Standard {
        TouchesReceiver* receiver;
        int priority;
        bool removed;
    };
    // Most ended touches kept for reuse.
    static constexpr size_t MAX_SPARE_TOUCHES = 10;

    void compact();
    Touch* findTouch(int id) const;
    void dispatch(TouchPhase phase, const std::pair<int, Point>* touches, size_t count);
    // A touch for a new finger: a kept one, or a new one.
    RefPtr<Touch> takeTouch(int id, Point location);

    std::vector<Targeted> _targeted;
    std::vector<Standard> _standard;
    std::vector<RefPtr<Touch>> _active;
    std::vector<RefPtr<Touch>> _spareTouches;
    // The outermost dispatch's lists, kept so a touch event allocates nothing; a dispatch from
    // inside a callback uses lists of its own.
    std::vector<RefPtr<Touch>> _held;
    TouchSet _unclaimed;
    int _dispatching = 0;
    bool _dirty = false;
    bool _enabled = true;
};

}  // namespace engine
