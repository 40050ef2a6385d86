/*
 * Routes touches to receivers. Targeted ones are offered a new touch one by one and claim it by
 * returning true from onTouchBegan(); among them, only claimers of a finger's id hear of its moves
 * and its end. Standard receivers then get the touches nobody swallowed, as one set. Callbacks may
 * add or remove receivers or start another dispatch: removals are marked and additions appended,
 * and compact() tidies the lists when the outermost dispatch ends. Ended touches that nobody else
 * holds are kept for reuse.
 */
#include "engine/core/Touch.h"

#include <algorithm>

#include "engine/base/InsertionSort.h"

namespace engine {

void TouchDispatcher::addTargetedReceiver(TouchReceiver* receiver, int priority, bool swallows) {
    // A receiver removed earlier in the same dispatch no longer counts and may be added again. Its
    // new entry starts without claims, so fingers claimed earlier are not passed on to it.
    if (!receiver || hasReceiver(receiver)) return;
    Targeted t{receiver, priority, swallows, false, {}};
    if (_dispatching > 0) {
        // Inserting mid-walk would shift it; compact() sorts the new entry in.
        _targeted.push_back(std::move(t));
        _dirty = true;
        return;
    }
    auto it = std::upper_bound(_targeted.begin(), _targeted.end(), priority,
                               [](int p, const Targeted& e) { return p < e.priority; });
    _targeted.insert(it, std::move(t));
}

void TouchDispatcher::addStandardReceiver(TouchesReceiver* receiver, int priority) {
    if (!receiver || hasReceiver(receiver)) return;
    if (_dispatching > 0) {
        _standard.push_back(Standard{receiver, priority, false});
        _dirty = true;
        return;
    }
    auto it = std::upper_bound(_standard.begin(), _standard.end(), priority,
                               [](int p, const Standard& e) { return p < e.priority; });
    _standard.insert(it, Standard{receiver, priority, false});
}

// The match is by raw address, so pass the same TouchReceiver or TouchesReceiver pointer that was
// added: in a class with several bases, the object's own address may differ.
void TouchDispatcher::removeReceiver(const void* receiver) {
    for (Targeted& t : _targeted) {
        if (static_cast<const void*>(t.receiver) == receiver) t.removed = true, _dirty = true;
    }
    for (Standard& s : _standard) {
        if (static_cast<const void*>(s.receiver) == receiver) s.removed = true, _dirty = true;
    }
    if (_dispatching == 0) compact();
}

void TouchDispatcher::removeAll() {
    for (Targeted& t : _targeted)
        t.removed = true;
    for (Standard& s : _standard)
        s.removed = true;
    _dirty = true;
    if (_dispatching == 0) compact();
}

bool TouchDispatcher::hasReceiver(const void* receiver) const {
    for (const Targeted& t : _targeted) {
        if (!t.removed && static_cast<const void*>(t.receiver) == receiver) return true;
    }
    for (const Standard& s : _standard) {
        if (!s.removed && static_cast<const void*>(s.receiver) == receiver) return true;
    }
    return false;
}

// Both lists are sorted again because receivers added during a dispatch sit at the end: priorities
// 0, 10 and an added 5 become 0, 5, 10.
void TouchDispatcher::compact() {
    if (!_dirty) return;
    _targeted.erase(std::remove_if(_targeted.begin(), _targeted.end(),
                                   [](const Targeted& t) { return t.removed; }),
                    _targeted.end());
    _standard.erase(std::remove_if(_standard.begin(), _standard.end(),
                                   [](const Standard& s) { return s.removed; }),
                    _standard.end());
    insertionSort(_targeted.begin(), _targeted.end(),
                  [](const Targeted& a, const Targeted& b) { return a.priority < b.priority; });
    insertionSort(_standard.begin(), _standard.end(),
                  [](const Standard& a, const Standard& b) { return a.priority < b.priority; });
    _dirty = false;
}

Touch* TouchDispatcher::findTouch(int id) const {
    for (const RefPtr<Touch>& t : _active) {
        if (t->getId() == id) return t.get();
    }
    return nullptr;
}

void TouchDispatcher::handleTouch(TouchPhase phase, int id, Point location) {
    const std::pair<int, Point> touch{id, location};
    dispatch(phase, &touch, 1);
}

void TouchDispatcher::handleTouches(TouchPhase phase,
                                    const std::vector<std::pair<int, Point>>& touches) {
    dispatch(phase, touches.data(), touches.size());
}

RefPtr<Touch> TouchDispatcher::takeTouch(int id, Point location) {
    if (_spareTouches.empty()) {
        RefPtr<Touch> touch(new Touch(id, location));
        touch->release();  // the RefPtr holds the only reference
        return touch;
    }
    RefPtr<Touch> touch = std::move(_spareTouches.back());
    _spareTouches.pop_back();
    touch->restart(id, location);
    return touch;
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::pair<int, Point>* touches,
                               size_t touchCount) {
    if (!_enabled) return;
    const bool outermost = _dispatching == 0;
    ++_dispatching;
    // Hold the touches for the whole dispatch, even those that end in it.
    std::vector<RefPtr<Touch>> ownHeld;
    TouchSet ownUnclaimed;
    // The outermost dispatch reuses the member lists. One started from a callback needs its own,
    // because clearing the shared ones would empty them under the outer loop.
    std::vector<RefPtr<Touch>>& held = outermost ? _held : ownHeld;
    TouchSet& unclaimed = outermost ? _unclaimed : ownUnclaimed;
    held.clear();
    unclaimed.clear();
    for (size_t k = 0; k < touchCount; ++k) {
        const int id = touches[k].first;
        const Point location = touches[k].second;
        RefPtr<Touch> touch = findTouch(id);
        if (phase == TouchPhase::Began) {
            if (touch) continue;  // a duplicate press of a finger that is already down
            touch = takeTouch(id, location);
            // Listed before any callback runs, so a cancelAll() from inside one finds this touch
            // too.
            _active.push_back(touch);
        } else {
            if (!touch) continue;  // a move or end for a touch we never saw begin
            touch->moveTo(location);
        }
        held.push_back(touch);
        bool swallowed = false;
        // Read anew for each touch: a receiver added during one touch misses it but may get the
        // next one of the batch.
        const size_t count = _targeted.size();
        for (size_t i = 0; i < count; ++i) {
            if (_targeted[i].removed) continue;
            Targeted& t = _targeted[i];
            if (phase == TouchPhase::Began) {
                // Copied out because onTouchBegan() may add receivers and reallocate _targeted,
                // leaving t dangling.
                TouchReceiver* receiver = t.receiver;
                bool swallows = t.swallows;
                if (receiver->onTouchBegan(touch.get())) {
                    // The list may have changed inside the callback: find the entry again.
                    for (Targeted& again : _targeted) {
                        if (again.receiver == receiver && !again.removed)
                            again.claimed.push_back(id);
                    }
                    // Say A (priority 0, swallowing) claims finger 7 and B has priority 1: neither
                    // B nor the standard receivers hear of the press. If A returns false, B is
                    // asked next.
                    if (swallows) {
                        swallowed = true;
                        break;
                    }
                }
            } else {
                auto it = std::find(t.claimed.begin(), t.claimed.end(), id);
                if (it == t.claimed.end()) continue;
                bool swallows = t.swallows;
                TouchReceiver* receiver = t.receiver;
                // The claim goes before the callback, since t and it may be invalid afterwards. A
                // move keeps the claim, as more events follow.
                if (phase != TouchPhase::Moved) t.claimed.erase(it);
                if (phase == TouchPhase::Moved)
                    receiver->onTouchMoved(touch.get());
                else if (phase == TouchPhase::Ended)
                    receiver->onTouchEnded(touch.get());
                else
                    receiver->onTouchCancelled(touch.get());
                if (swallows) {
                    swallowed = true;
                    break;
                }
            }
        }
        // A touch claimed without swallowing also lands here, so standard receivers get it as
        // well.
        if (!swallowed) unclaimed.push_back(touch.get());
    }
    if (!unclaimed.empty()) {
        const size_t count = _standard.size();
        for (size_t i = 0; i < count; ++i) {
            // Entries marked by an earlier callback are still in the list and must be skipped.
            if (_standard[i].removed) continue;
            TouchesReceiver* receiver = _standard[i].receiver;
            switch (phase) {
                case TouchPhase::Began:
                    receiver->onTouchesBegan(unclaimed);
                    break;
                case TouchPhase::Moved:
                    receiver->onTouchesMoved(unclaimed);
                    break;
                case TouchPhase::Ended:
                    receiver->onTouchesEnded(unclaimed);
                    break;
                case TouchPhase::Cancelled:
                    receiver->onTouchesCancelled(unclaimed);
                    break;
            }
        }
    }
    // Only now do ended touches stop being active, so during the callbacks a second press of the
    // same id still counts as a duplicate.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const RefPtr<Touch>& touch : held) {
            _active.erase(std::remove(_active.begin(), _active.end(), touch), _active.end());
        }
    }
    unclaimed.clear();
    // A touch that is still down is also in _active, so its count is at least 2 and it is not
    // pooled; nor is one that an outer dispatch still holds.
    for (RefPtr<Touch>& touch : held) {
        // Ended and held by nobody but this list: keep it for the next finger.
        if (touch->referenceCount() == 1 && _spareTouches.size() < MAX_SPARE_TOUCHES)
            _spareTouches.push_back(std::move(touch));
    }
    held.clear();
    --_dispatching;
    if (_dispatching == 0) compact();
}

void TouchDispatcher::cancelAll() {
    // Copied first, because the dispatch erases from _active, which must not happen while it is
    // being walked. Receivers see each touch at its last known location.
    std::vector<std::pair<int, Point>> touches;
    for (const RefPtr<Touch>& t : _active)
        touches.emplace_back(t->getId(), t->getLocation());
    if (!touches.empty()) handleTouches(TouchPhase::Cancelled, touches);
}

}  // namespace engine
