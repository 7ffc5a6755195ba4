#pragma once
#include <cstdint>
#include <memory>

#include "game/progress/IBuffSave.h"

namespace game {

// Timed buff activation. A buff is active while the current UTC second is below its stored expiry, so it
// keeps running while the game is closed.
class BuffProgress {
public:
    // Never empty: starts as a FileBuffSave on first use; setting none installs a new one.
    static IBuffSave& Instance();
    static void SetInstance(std::shared_ptr<IBuffSave> save);
    static void ResetStatics();  // the next use opens the store of the data folder set by then

    static std::int64_t NowUnixSeconds();
    static bool IsActive(BuffId id);
    // False (and nothing changes) for a duration that is not positive or not a number, or an active buff;
    // an active buff is not extended. A duration past the expiry's range ends at the largest expiry.
    // False too, with nothing logged to analytics or published, when the expiry could not be stored.
    static bool Activate(BuffId id, float durationSeconds);
};

}  // namespace game
