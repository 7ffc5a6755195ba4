#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// A stable sort that needs no buffer (std::stable_sort allocates one), for the short lists a frame sorts:
// cameras, passes, canvases, overlay lists, components waiting to start.
template <typename T, typename Less>
void StableInsertionSort(std::vector<T>& items, Less less) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        for (; j > 0 && less(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
        items[j] = std::move(item);
    }
}

}  // namespace engine
