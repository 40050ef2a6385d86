#pragma once

#include <array>
#include <cstddef>

#include "engine/base/Ref.h"

// Objects an owner uses again and again (an enemy's moves and trails, life after life), kept so
// that a use builds nothing once warm. A kept object is handed out again only when nothing else
// holds it: an action whose last run ended and that no action manager or container keeps, a
// trail no layer holds. Up to N may be out at once (two for a loop that starts its next round
// from its own last step); past that a new one is made and not kept, so play never waits on
// the store.
template <typename T, size_t N = 1>
class Kept {
  public:
    // A free kept object after reinit(object) sets this use's values, or make() (kept while
    // there is room). make() returns a new autoreleased object, as a create() does.
    template <typename Make, typename Reinit>
    T* get(Make make, Reinit reinit) {
        if (T* free = firstFree()) {
            reinit(free);
            return free;
        }
        T* made = make();
        for (engine::RefPtr<T>& kept : _kept) {
            if (!kept) {
                kept = made;
                break;
            }
        }
        return made;
    }
    // For an object whose values never change: used again as it was built.
    template <typename Make>
    T* get(Make make) {
        return get(make, [](T*) {});
    }

    // Whether a get() now would hand out a kept object instead of making one.
    bool hasFree() const { return firstFree() != nullptr; }

    // Fills every empty place now, for an owner that is being built anyway (at a loading
    // moment), so its runs build nothing. make() may use any values that a later get()'s
    // reinit sets again.
    template <typename Make>
    void prepare(Make make) {
        for (engine::RefPtr<T>& kept : _kept) {
            if (!kept) kept = make();
        }
    }

  private:
    // A kept object nothing else holds, or null.
    T* firstFree() const {
        for (const engine::RefPtr<T>& kept : _kept) {
            if (kept && kept->referenceCount() == 1) return kept.get();
        }
        return nullptr;
    }

    std::array<engine::RefPtr<T>, N> _kept;
};
