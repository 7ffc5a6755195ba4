/*
 * Replaces the base screen's button choice and its two exits with direct scene loads. Each exit
 * claims the single load first, so a later tap returns before it touches music or time.
 */
#include "game/battle_ui/TutorialUIResult.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/progress/GameScenes.h"
#include "game/time/TimeScaleOwner.h"
#include "game/types/LevelResult.h"

namespace game {

void TutorialUIResult::ShowButtons(const LevelResult& result) {
    // Both buttons are set on each call, so a state left from before cannot linger.
    if (auto* b = restartButton.Get()) b->gameObject().SetActive(!result.IsWin);
    if (auto* b = goToMenuButton.Get()) b->gameObject().SetActive(result.IsWin);
}

void TutorialUIResult::LoadMainMenu() {
    if (!ClaimLoad()) return;
    StopOutcomeMusic();
    TimeScaleOwner::ResetToNormal();
    (void)engine::SceneManager::LoadSceneAsync(std::string(kMainMenuScene));
}

void TutorialUIResult::ReloadScene() {
    if (!ClaimLoad()) return;
    StopOutcomeMusic();
    TimeScaleOwner::ResetToNormal();
    (void)engine::SceneManager::LoadSceneAsync(std::string(kTutorialScene));
}

}  // namespace game
