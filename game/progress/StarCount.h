#pragma once
#include <limits>

namespace game {

// Star totals add up values read from a file a player can edit: they stop at the ends of int instead of
// wrapping round.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}

}  // namespace game
