#pragma once

#include <utility>

namespace engine {

// A stable sort in place that never allocates (std::stable_sort takes a heap buffer). Linear for
// lists that are already nearly in order, as children, timers and receivers almost always are.
template <typename It, typename Less>
void insertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        if (!less(*i, *(i - 1))) continue;
        auto value = std::move(*i);
        It j = i;
        do {
            *j = std::move(*(j - 1));
            --j;
        } while (j != first && less(value, *(j - 1)));
        *j = std::move(value);
    }
}

}  // namespace engine
