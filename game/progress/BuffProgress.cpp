/*
 * Activates timed buffs by writing an expiry second to one process-wide store, and answers whether
 * a buff is active by comparing that expiry with the clock. Activate refuses bad durations and
 * running buffs, saves the expiry, and only then reports to analytics and publishes the event.
 */
#include "game/progress/BuffProgress.h"

#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/events/MetaEvents.h"
#include "game/progress/BuffIdName.h"
#include "game/progress/FileBuffSave.h"
#include "game/progress/ProgressAnalytics.h"

namespace game {
namespace {

// Empty until Instance() or SetInstance() fills it, and again after ResetStatics().
std::shared_ptr<IBuffSave>& Current() {
    static std::shared_ptr<IBuffSave> save;
    return save;
}

// now + duration rounded half to even, kept inside int64 whatever the float holds.
std::int64_t ExpiryAfter(std::int64_t now, float durationSeconds) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double rounded = std::nearbyint(static_cast<double>(durationSeconds));
    if (now >= kMax) return kMax;
    // Checked before the cast, because converting a double outside the int64 range is undefined;
    // infinity also ends at the largest expiry.
    if (!std::isfinite(rounded) || rounded >= static_cast<double>(kMax - now)) return kMax;
    return now + static_cast<std::int64_t>(rounded);
}

}  // namespace

IBuffSave& BuffProgress::Instance() {
    if (!Current()) Current() = std::make_shared<FileBuffSave>();
    return *Current();
}

void BuffProgress::SetInstance(std::shared_ptr<IBuffSave> save) {
    Current() = save ? std::move(save) : std::make_shared<FileBuffSave>();
}

void BuffProgress::ResetStatics() { Current().reset(); }

std::int64_t BuffProgress::NowUnixSeconds() { return engine::UtcClock::NowUnixSeconds(); }

// The comparison is strict, so a buff with expiry 1000 is active at 999 and inactive at 1000.
bool BuffProgress::IsActive(BuffId id) { return NowUnixSeconds() < Instance().GetExpiryUnixSeconds(id); }

bool BuffProgress::Activate(BuffId id, float durationSeconds) {
    // Needs its own test, since NaN compares false with everything and would pass the check for
    // zero or less.
    if (std::isnan(durationSeconds)) {
        engine::LogWarning("BuffProgress: ignoring a buff duration that is not a number");
        return false;
    }
    if (durationSeconds <= 0.f || IsActive(id)) return false;

    engine::Log("Activating buff: " + std::string(BuffIdName(id)));
    const std::int64_t expiry = ExpiryAfter(NowUnixSeconds(), durationSeconds);
    // A buff whose expiry was never stored does not apply: nothing is logged to analytics or published.
    if (!Instance().SetExpiryUnixSeconds(id, expiry)) {
        engine::LogError("BuffProgress: " + std::string(BuffIdName(id)) +
                         " not activated, its expiry could not be stored");
        return false;
    }
    ProgressAnalytics::LogBuffActivated(id);
    MetaEvents::Publish(BuffActivatedEvent(id, expiry));
    return true;
}

}  // namespace game
