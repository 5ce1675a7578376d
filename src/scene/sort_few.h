// Sorting the few: the game sorts short lists (a frame's due calls, a screen's reader items), where
// an insertion sort is as quick as std::sort and a fraction of its code, which every sort of
// another type repeats in the page's module. Stable, like std::stable_sort.
#pragma once

#include <algorithm>
#include <iterator>

namespace snapsum {

template <class Iterator, class Less>
void SortFew(Iterator first, Iterator last, Less less) {
    for (Iterator it = first; it != last; ++it) {
        std::rotate(std::upper_bound(first, it, *it, less), it, std::next(it));
    }
}

}  // namespace snapsum
