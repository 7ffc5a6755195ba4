/*
 * Plays a rewarded advertisement as a timer whose ending is picked by a settings string.
 * ShowRewarded starts it, Tick must be fed unscaled time to finish it, and CloseByUser can end it
 * sooner; _showing makes sure one showing ends only once.
 */
#include "engine/platform/AdsSdk.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/time/Time.h"

namespace engine::platform {

AdsManagerBuilder& AdsManagerBuilder::AddExtra(std::string key, std::string value) {
    _extras[std::move(key)] = std::move(value);
    return *this;
}

AdsManagerBuilder& AdsManagerBuilder::WithCompletionListener(std::function<void()> listener) {
    _listener = std::move(listener);
    return *this;
}

std::shared_ptr<AdsManager> AdsManagerBuilder::Build() {
    auto manager = std::make_shared<AdsManager>();
    manager->_extras = _extras;
    if (_listener) MainThread::Post(_listener);
    return manager;
}

bool AdsManager::IsRewardedReady() const { return PlatformSettings::Current().rewardedAds != "none"; }

void AdsManager::ShowRewarded() {
    const PlatformSettings& s = PlatformSettings::Current();
    // The mode is copied here, so a settings change while the advertisement runs does not alter
    // its ending.
    _mode = s.rewardedAds;
    if (_mode == "fail") {
        // Answered later, as an SDK does; a manager dropped meanwhile hears nothing.
        MainThread::Post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->OnRewardedFailedToShow.Invoke(std::string("no fill"));
        });
        return;
    }
    _showing = true;
    _now = Time::UnscaledTime();
    // A negative duration counts as zero, which lets the next Tick finish it.
    _endsAt = _now + std::max(0.0, s.rewardedAdSeconds);
    LogTo(LogLevel::Info, "platform", "ads: rewarded advertisement on screen");
}

double AdsManager::SecondsLeft() const { return _showing ? std::max(0.0, _endsAt - _now) : 0.0; }

void AdsManager::CloseByUser() {
    if (!_showing) return;
    _showing = false;
    if (_mode != "silent") OnRewardedClosed.Invoke();
}

void AdsManager::Tick(double unscaledNow) {
    _now = unscaledNow;
    if (!_showing || _now < _endsAt) return;
    // Cleared before the events, so a handler may call ShowRewarded again without its new state
    // being overwritten.
    _showing = false;
    if (_mode == "silent") return;  // an SDK that never calls back
    if (_mode == "close") {
        OnRewardedClosed.Invoke();
        return;
    }
    // Completion comes first, so listeners know of the reward by the time they hear of the close.
    OnRewardedCompleted.Invoke();
    OnRewardedClosed.Invoke();
}

}  // namespace engine::platform
