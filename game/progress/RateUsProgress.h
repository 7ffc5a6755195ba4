#pragma once
#include <cstdint>
#include <memory>

#include "game/progress/IRateUsSave.h"

namespace game {

// When the game may ask for a rating: not before the stored time, never once rated.
class RateUsProgress {
public:
    static constexpr std::int64_t DefaultExpirySeconds = 86400;

    static bool CanShowRateUsPrompt();
    // Rated: never again. Not rated: again one day from now.
    static void CloseRateUsPrompt(bool wasRated);
    static void OnGetReward();
    static bool WasRewarded();

    // The store in use; a FileRateUsSave is created on first use. Setting none drops it.
    static IRateUsSave& Save();
    static void SetSave(std::shared_ptr<IRateUsSave> save);
};

}  // namespace game
