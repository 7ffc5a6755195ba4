/*
 * Runs rewarded advertisement requests on static state: ShowRewardAds stores the two callbacks,
 * raises the cover and sets a deadline before handing over to the SDK manager. The request then
 * ends through one of the manager's events, CloseByUser, or Tick once the deadline has passed.
 * Init must come first, since without a manager a request fails at once.
 */
#include "game/ads/ADService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/AdsSdk.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/analytics/GameAnalytics.h"

namespace game {

const char* ToString(ADRewardsPlacement placement) {
    switch (placement) {
        case ADRewardsPlacement::BUFF_REWARD:
            return "BUFF_REWARD";
    }
    return "BUFF_REWARD";
}

void ADService::Init(engine::GameObject* fader, engine::GameObject* notice) {
    // A null argument keeps the object from an earlier Init. The references are static, so the
    // objects are kept across scene loads too.
    if (fader) {
        _fader = fader;
        engine::DontDestroyOnLoad(fader);
        fader->SetActive(false);
    }
    if (notice) {
        _notice = notice;
        engine::DontDestroyOnLoad(notice);
        notice->SetActive(false);
    }
    // A repeated Init may swap the fader and notice, but keeps the manager, so the handlers below
    // are subscribed once.
    if (_manager) return;
    const std::string& key = engine::platform::PlatformSettings::Current().attributionKey;
    engine::platform::AdsManagerBuilder builder;
    if (!key.empty()) builder.AddExtra(kAttributionExtraKey, key);
    _manager = builder.WithCompletionListener([] {}).Build();
    _manager->OnRewardedCompleted += &ADService::OnRewardedCompleted;
    _manager->OnRewardedClosed += &ADService::OnRewardedClosed;
    _manager->OnRewardedFailedToShow += &ADService::OnRewardedFailedToShow;
    // The stand-in SDK keeps its own clock; it follows real time, not the game's.
    engine::FrameLoop::SetHook(engine::FrameLoop::Hook::AfterFrame, 100, &ADService::Tick);
}

void ADService::Tick() {
    const double now = engine::Time::UnscaledTime();
    if (_manager) _manager->Tick(now);
    // Tested after the manager's tick: an answer raised in that tick clears the flag first and
    // wins over the deadline.
    if (_waitingForAnswer && now >= _answerDeadline) EndWithoutAnswer();
    if (engine::GameObject* n = _notice.Get(); n && n->activeSelf() && now >= _noticeHideAt)
        n->SetActive(false);
}

void ADService::CloseByUser() {
    if (_manager) _manager->CloseByUser();
    // If the manager answered inside CloseByUser, the flag is already clear; otherwise the request
    // ends now instead of at the deadline.
    if (_waitingForAnswer) EndWithoutAnswer();
}

void ADService::EndWithoutAnswer() {
    engine::LogWarning(kNoAnswerLog);
    if (engine::GameObject* n = _notice.Get()) {
        n->SetActive(true);
        _noticeHideAt = engine::Time::UnscaledTime() + kNoticeSeconds;
    }
    EndWithoutReward();
}

// The request is over with no reward: the cover goes, both callbacks are dropped and the failure one runs.
void ADService::EndWithoutReward() {
    _waitingForAnswer = false;
    SetFaderActive(false);
    _rewardCompleted = false;
    // Moved out and cleared before the call, so a failure callback that starts a new request does
    // not get its fresh callbacks wiped.
    auto fail = std::move(_onRewardFail);
    _onRewardComplete = nullptr;
    _onRewardFail = nullptr;
    if (fail) fail();
}

void ADService::ShowRewardAds(std::function<void()> OnComplete, std::function<void()> OnFail,
                              ADRewardsPlacement placement) {
    if (!_manager) {
        engine::LogWarning("ADService is not initialized.");
        if (OnFail) OnFail();
        return;
    }
    if (_manager->IsRewardedReady()) {
        GameAnalytics::LogRewardAd(std::string(ToString(placement)));
        // All request state is in place before ShowRewarded, because an event raised inside that
        // call already needs it.
        _onRewardComplete = std::move(OnComplete);
        _onRewardFail = std::move(OnFail);
        _rewardCompleted = false;
        SetFaderActive(true);
        _waitingForAnswer = true;
        // A 30-second advertisement requested at 100 s gets until 135 s; a negative length counts
        // as 0, leaving the 5 grace seconds.
        _answerDeadline = engine::Time::UnscaledTime() +
                          std::max(0.0, engine::platform::PlatformSettings::Current().rewardedAdSeconds) +
                          kNoAnswerGraceSeconds;
        _manager->ShowRewarded();
        return;
    }
    OnNoAwailableRewards.Invoke();
    if (OnFail) OnFail();
}

// Shows nothing: the follow-up runs before this returns.
void ADService::ShowInterAds(ADInterPlacement, const std::function<void()>& onComplete) {
    if (onComplete) onComplete();
}

void ADService::SetFaderActive(bool active) {
    if (engine::GameObject* f = _fader.Get()) f->SetActive(active);
}

void ADService::OnRewardedCompleted() {
    _waitingForAnswer = false;
    // The reward is given here, not on closing; the flag tells a following OnRewardedClosed not to
    // run the failure callback.
    _rewardCompleted = true;
    SetFaderActive(false);
    if (_onRewardComplete) {
        auto action = _onRewardComplete;  // the action may start another advertisement
        action();
    }
}

void ADService::OnRewardedClosed() {
    _waitingForAnswer = false;
    SetFaderActive(false);
    if (_rewardCompleted) {
        _onRewardComplete = nullptr;
        _onRewardFail = nullptr;
        _rewardCompleted = false;
        return;
    }
    // Closed before completion, so this counts as a refusal. After EndWithoutReward the callback
    // is already empty, and failure is not reported twice.
    auto fail = std::move(_onRewardFail);
    _onRewardComplete = nullptr;
    _onRewardFail = nullptr;
    if (fail) fail();
}

void ADService::OnRewardedFailedToShow(const std::string&) { EndWithoutReward(); }

// The AfterFrame hook is not removed here; Tick tolerates the missing manager.
void ADService::ResetStatics() {
    _manager.reset();
    _fader = nullptr;
    _onRewardComplete = nullptr;
    _onRewardFail = nullptr;
    _rewardCompleted = false;
    _notice = nullptr;
    _waitingForAnswer = false;
    _answerDeadline = 0.0;
    _noticeHideAt = 0.0;
    OnNoAwailableRewards.Clear();
}

}  // namespace game
