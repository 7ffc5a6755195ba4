#pragma once
#include <functional>

#include "game/types/BuffId.h"

namespace game {

// The analytics calls of the progress code, kept behind a seam until GameAnalytics exists: the frame layer
// connects each handler to its GameAnalytics operation at start-up. Until then a call goes nowhere.
class ProgressAnalytics {
public:
    // "stars_earned" with the milestone reached (a multiple of 5).
    static void LogStarsEarned(int totalStars);
    // "buff_activated" with the buff's numeric value.
    static void LogBuffActivated(BuffId id);

    static void SetStarsEarnedHandler(std::function<void(int)> handler);
    static void SetBuffActivatedHandler(std::function<void(BuffId)> handler);
};

}  // namespace game
