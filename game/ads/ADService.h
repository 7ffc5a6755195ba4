#pragma once
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
namespace platform {
class AdsManager;
}
}  // namespace engine

namespace game {

enum class ADInterPlacement : int {
    MainMenuToLevel = 0,
    PauseRestartLevel = 1,
    PauseToMainMenu = 2,
    ResultsToMainMenu = 3,
    ResultsRestart = 4,
};
enum class ADRewardsPlacement : int { BUFF_REWARD = 0 };
const char* ToString(ADRewardsPlacement placement);

// Rewarded advertisements for buffs, and the transition placements that only run their follow-up.
class ADService {
public:
    // `notice` (optional) is shown for a few seconds when an advertisement ends without an answer.
    static void Init(engine::GameObject* fader, engine::GameObject* notice = nullptr);
    static void ShowRewardAds(std::function<void()> OnComplete, std::function<void()> OnFail,
                              ADRewardsPlacement placement);
    static void ShowInterAds(ADInterPlacement placement, const std::function<void()>& onComplete);

    static inline engine::Event<> OnNoAwailableRewards;

    // The placeholder's close button: closes early (no reward). An SDK that stays silent after it, or after
    // the advertisement's end, gets no more waiting: the request ends as no reward.
    static void CloseByUser();

    // A real SDK can go silent. A request with no answer this long after the advertisement's own length
    // ends as no reward, so the cover never stays for ever.
    static constexpr double kNoAnswerGraceSeconds = 5.0;
    static constexpr double kNoticeSeconds = 3.0;
    static constexpr const char* kNoAnswerLog =
        "ADService: the rewarded advertisement did not answer; no reward";
    static bool IsWaitingForAnswer() { return _waitingForAnswer; }

    // The name of the mediation extra that carries the attribution key.
    static constexpr const char* kAttributionExtraKey = "attribution_sdk_key";

    // Gives a borrowed pointer, null while no manager is held; ownership stays with _manager, so
    // callers test it and do not delete it.
    static engine::platform::AdsManager* Manager() { return _manager.get(); }
    static void ResetStatics();

private:
    static void SetFaderActive(bool active);
    static void OnRewardedCompleted();
    static void OnRewardedClosed();
    static void OnRewardedFailedToShow(const std::string& error);
    static void Tick();
    static void EndWithoutAnswer();
    static void EndWithoutReward();

    static inline std::shared_ptr<engine::platform::AdsManager> _manager;
    static inline engine::Ref<engine::GameObject> _fader;
    static inline std::function<void()> _onRewardComplete;
    static inline std::function<void()> _onRewardFail;
    static inline bool _rewardCompleted = false;
    static inline engine::Ref<engine::GameObject> _notice;
    static inline bool _waitingForAnswer = false;
    static inline double _answerDeadline = 0.0;
    static inline double _noticeHideAt = 0.0;
};

}  // namespace game
