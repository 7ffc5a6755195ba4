/*
 * Decides from a stored expiry time and a rated flag whether the rating prompt may appear. Closing
 * the prompt unrated moves the expiry; closing it rated sets the flag and leaves the expiry alone.
 * The reward flag is stored separately and has no say in showing the prompt.
 */
#include "game/progress/RateUsProgress.h"

#include <limits>

#include "engine/core/Clock.h"
#include "game/progress/FileRateUsSave.h"

namespace game {
namespace {
std::shared_ptr<IRateUsSave>& Current() {
    static std::shared_ptr<IRateUsSave> save;
    return save;
}
}  // namespace

IRateUsSave& RateUsProgress::Save() {
    if (!Current()) Current() = std::make_shared<FileRateUsSave>();
    return *Current();
}

void RateUsProgress::SetSave(std::shared_ptr<IRateUsSave> save) { Current() = std::move(save); }

bool RateUsProgress::CanShowRateUsPrompt() {
    IRateUsSave& save = Save();
    const std::int64_t expiry = save.GetExpiryUnixSeconds();
    const bool rated = save.GetWasRated();
    return engine::UtcClock::NowUnixSeconds() >= expiry && !rated;
}

void RateUsProgress::CloseRateUsPrompt(bool wasRated) {
    IRateUsSave& save = Save();
    if (wasRated) {
        save.SetWasRated(true);
        return;
    }
    const std::int64_t now = engine::UtcClock::NowUnixSeconds();
    // Adding a day near the end of the 64-bit range would overflow, so the sum is tested
    // beforehand and pinned to the maximum. Normally 1000 becomes 87400.
    const std::int64_t limit = std::numeric_limits<std::int64_t>::max() - DefaultExpirySeconds;
    save.SetExpiryUnixSeconds(now >= limit ? std::numeric_limits<std::int64_t>::max()
                                           : now + DefaultExpirySeconds);
}

void RateUsProgress::OnGetReward() { Save().SetWasRewarded(true); }

bool RateUsProgress::WasRewarded() { return Save().GetWasRewarded(); }

}  // namespace game
