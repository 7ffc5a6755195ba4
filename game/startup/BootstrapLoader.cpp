/*
 * Carries the game from its first scene to either the tutorial or the main menu, in one routine
 * that Start launches. The services are started first, then the routine polls analytics once a
 * frame until it has finished or the time limit is reached, and only after that logs the game
 * start. The tutorial stage then picks the branch: one scene loaded in Single mode, or two loaded
 * additively before the loader's own scene is unloaded.
 */
#include "game/startup/BootstrapLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "game/ads/ADService.h"
#include "game/analytics/AnalyticsSdkService.h"
#include "game/analytics/GameAnalytics.h"
#include "game/events/CombatEvents.h"
#include "game/events/MetaEvents.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/GameScenes.h"
#include "game/progress/TutorialGlobal.h"
#include "game/startup/BootstrapLogo.h"

namespace game {

void BootstrapLoader::Start() { StartRoutine(LoadSequence()); }

// Analytics is only started here and its result discarded; LoadSequence polls for completion.
void BootstrapLoader::Initialize() {
    engine::Time::SetTargetFrameRate(120);
    CombatEvents::WarmUp();
    MetaEvents::WarmUp();
    (void)AnalyticsSdkService::InitializeAsync();
    ADService::Init(_adsFade.Get(), _adsNotice.Get());
}

engine::Routine BootstrapLoader::LoadSequence() {
    const std::string rule(34, '/');
    engine::Log(rule);
    engine::Log("BootstrapLoader: LoadSequence started");
    engine::Log(rule);

    Initialize();

    // Unscaled time keeps the limit in real seconds even if the time scale is changed. Completion
    // is tested before the first yield, so an SDK that is already done costs no frame.
    const double waitStarted = engine::Time::UnscaledTime();
    while (!AnalyticsSdkService::InitializationCompleted()) {
        if (engine::Time::UnscaledTime() - waitStarted >= kAnalyticsWaitLimitSeconds) {
            engine::LogWarning("BootstrapLoader: the analytics SDK did not answer in " +
                               std::to_string(static_cast<int>(kAnalyticsWaitLimitSeconds)) +
                               " s; going on as if its check had failed");
            AnalyticsSdkService::GiveUpWaiting();
            break;
        }
        co_await engine::NextFrame();
    }

    GameAnalytics::LogGameStart();

    // Copied now because the unload at the end needs the name after several suspensions.
    const std::string bootstrapScene = gameObject().scene()->name();

    const int stage = TutorialGlobal::GetConvertedTutorialStage();
    // Stage 4 still goes to the tutorial, stage 5 goes to the menu.
    if (stage < 5) {
        if (const BuffConfig* buff = _tutorBuff.get()) {
            // Durations under a second are raised to one: 0.25 becomes 1, while 30 stays 30.
            const float d = buff->durationSeconds < 1.f ? 1.f : buff->durationSeconds;
            BuffProgress::Activate(buff->id, d);
        } else {
            engine::LogWarning("BootstrapLoader: no tutorial buff set");
        }
        (void)engine::SceneManager::LoadSceneAsync(std::string(GameScenes::TutorialSceneName),
                                                   engine::LoadSceneMode::Single);
        co_return;
    }

    // Additive loading keeps the loader's scene, and this routine with it, in place while the menu
    // scenes arrive one after the other.
    co_await engine::Await(engine::SceneManager::LoadSceneAsync(
        std::string(GameScenes::MainMenuVisualSceneName), engine::LoadSceneMode::Additive));
    co_await engine::Await(engine::SceneManager::LoadSceneAsync(std::string(GameScenes::MainMenuSceneName),
                                                                engine::LoadSceneMode::Additive));

    if (engine::SceneManager::IsLoaded(std::string(GameScenes::MainMenuSceneName))) {
        if (BootstrapLogo* l = logo.Get()) l->gameObject().SetActive(false);
        engine::SceneManager::SetActiveScene(
            engine::SceneManager::GetSceneByName(std::string(GameScenes::MainMenuSceneName)));
    } else {
        engine::LogError("Scene not loaded");
    }

    // Must stay the last step, since this component lives in the scene being unloaded.
    co_await engine::Await(engine::SceneManager::UnloadSceneAsync(bootstrapScene));
}

}  // namespace game
