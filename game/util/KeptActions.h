#pragma once

#include <array>
#include <cstddef>

#include "engine/base/Ref.h"

// Actions an owner runs again and again (an enemy's moves, life after life), kept so that a run
// builds nothing once warm. A kept action is handed out again only when nothing else holds it:
// its last run ended and no action manager or container keeps it. Up to N may be out at once
// (two for a loop that starts its next round from its own last step); past that a new action
// is made and not kept, so play never waits on the store.
template <typename T, size_t N = 1>
class KeptActions {
  public:
    // A free kept action after reinit(action) sets this run's values, or make() (kept while
    // there is room). make() returns a new autoreleased action, as a create() does.
    template <typename Make, typename Reinit>
    T* get(Make make, Reinit reinit) {
        for (engine::RefPtr<T>& kept : _kept) {
            if (kept && kept->referenceCount() == 1) {
                reinit(kept.get());
                return kept.get();
            }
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
    // For an action whose values never change: runs again as it was built.
    template <typename Make>
    T* get(Make make) {
        return get(make, [](T*) {});
    }

    // Makes the first one now, when nothing is kept yet: for an owner that is being built
    // anyway, so its first run builds nothing.
    template <typename Make>
    void prepare(Make make) {
        if (!_kept[0]) _kept[0] = make();
    }

  private:
    std::array<engine::RefPtr<T>, N> _kept;
};
