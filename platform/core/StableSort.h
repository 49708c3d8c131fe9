// An insertion sort for the short lists sorted every frame (cameras, canvases,
// transparent bodies): stable like std::stable_sort, but it never allocates,
// where std::stable_sort takes a temporary buffer from the heap on every call.
#pragma once

#include <iterator>
#include <utility>

namespace td {

template <class It, class Less>
void StableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It hole = i;
        // Only what is strictly greater moves back: equal elements keep their order.
        while (hole != first) {
            It prev = std::prev(hole);
            if (!less(value, *prev)) break;
            *hole = std::move(*prev);
            hole = prev;
        }
        *hole = std::move(value);
    }
}

}  // namespace td
