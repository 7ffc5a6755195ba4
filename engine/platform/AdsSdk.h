#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine::platform {

// The stand-in advertisement-mediation SDK: a manager built with extras, rewarded readiness, show, and the
// completed / closed / failed-to-show callbacks, always delivered on the main thread. Outcomes come from
// PlatformSettings::rewardedAds. It never reaches the network.
class AdsManager : public std::enable_shared_from_this<AdsManager> {
public:
    bool IsRewardedReady() const;
    void ShowRewarded();
    bool IsShowing() const { return _showing; }
    // Seconds left of the advertisement on screen (for the placeholder's countdown).
    double SecondsLeft() const;
    // The placeholder's close button: closes early, so no reward.
    void CloseByUser();

    const std::map<std::string, std::string>& Extras() const { return _extras; }

    Event<> OnRewardedCompleted;
    Event<> OnRewardedClosed;
    Event<const std::string&> OnRewardedFailedToShow;

    // Frame side: advances a showing advertisement in real time.
    void Tick(double unscaledNow);

private:
    friend class AdsManagerBuilder;
    std::map<std::string, std::string> _extras;
    bool _showing = false;
    double _endsAt = 0.0;
    double _now = 0.0;
    std::string _mode;
};

class AdsManagerBuilder {
public:
    AdsManagerBuilder& AddExtra(std::string key, std::string value);
    AdsManagerBuilder& WithCompletionListener(std::function<void()> listener);
    std::shared_ptr<AdsManager> Build();

private:
    std::map<std::string, std::string> _extras;
    std::function<void()> _listener;
};

}  // namespace engine::platform
