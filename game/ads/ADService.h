/*
 * Declares a static entry point for advertisements, so callers need no object of their own. A
 * rewarded request brings a completion and a failure callback, and a transition request brings a
 * follow-up. The manager, the fader reference, the two reward callbacks and the completed flag are
 * static and thus shared by the whole program.
 */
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
    static void Init(engine::GameObject* fader);
    static void ShowRewardAds(std::function<void()> OnComplete, std::function<void()> OnFail,
                              ADRewardsPlacement placement);
    static void ShowInterAds(ADInterPlacement placement, const std::function<void()>& onComplete);

    static inline engine::Event<> OnNoAwailableRewards;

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

    static inline std::shared_ptr<engine::platform::AdsManager> _manager;
    static inline engine::Ref<engine::GameObject> _fader;
    // A single slot rather than a queue: it has room for the callback of one rewarded request at a
    // time.
    static inline std::function<void()> _onRewardComplete;
    static inline std::function<void()> _onRewardFail;
    static inline bool _rewardCompleted = false;
};

}  // namespace game
