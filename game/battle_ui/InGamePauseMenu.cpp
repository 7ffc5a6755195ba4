#include "game/battle_ui/InGamePauseMenu.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ads/ADService.h"
#include "game/progress/GameScenes.h"
#include "game/time/TimeScaleOwner.h"

namespace game {

void InGamePauseMenu::Awake() {
    if (engine::GameObject* panel = pausePanelRoot.Get()) panel->SetActive(false);
    ShowGroup(false);
    BindButtons(false);
    BindButtons(true);
}

void InGamePauseMenu::BindButtons(bool bind) {
    const struct {
        engine::Button* button;
        void (InGamePauseMenu::*action)();
    } bindings[] = {{continueButton.Get(), &InGamePauseMenu::ClosePause},
                    {restartButton.Get(), &InGamePauseMenu::RestartLevel},
                    {mainMenuButton.Get(), &InGamePauseMenu::LoadMainMenu}};
    for (const auto& b : bindings) {
        if (!b.button) continue;
        if (bind)
            b.button->onClick += {this, b.action};
        else
            b.button->onClick -= {this, b.action};
    }
}

void InGamePauseMenu::Update() {
    // Escape is also the phone's back key, so no keyboard need be attached.
    if (toggleWithEscapeKey && engine::Input::GetKeyDown(engine::KeyCode::Escape)) TogglePause();
}

void InGamePauseMenu::TogglePause() {
    if (_isPaused)
        ClosePause();
    else
        OpenPause();
}

void InGamePauseMenu::OpenPause() {
    // Once a leaving action is on its way the mission is over; a late Escape must not stop its clock.
    if (_isPaused || !pausePanelRoot || _loadRequested || _locked) return;
    const float scale = engine::Time::TimeScale();
    _timeScaleBeforePause = scale > 0.f ? scale : 1.f;
    _isPaused = true;
    TimeScaleOwner::SetPaused(true);
    pausePanelRoot->SetActive(true);
    ShowGroup(true);
}

void InGamePauseMenu::LockForResult() {
    _locked = true;
    ClosePause();
}

void InGamePauseMenu::ClosePause() {
    if (!_isPaused) return;
    _isPaused = false;
    // The owner brings back whatever runs underneath: full speed, or a slow motion still in progress.
    TimeScaleOwner::SetPaused(false);
    if (engine::GameObject* panel = pausePanelRoot.Get()) panel->SetActive(false);
    ShowGroup(false);
}

void InGamePauseMenu::ShowGroup(bool shown) {
    engine::CanvasGroup* group = pauseCanvasGroup.Get();
    if (!group) return;
    group->alpha = shown ? 1.f : 0.f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

bool InGamePauseMenu::ClaimLoad() {
    // However fast restart and leave are tapped, one of them loads one scene.
    if (_loadRequested) return false;
    _loadRequested = true;
    return true;
}

void InGamePauseMenu::RestartLevel() {
    if (!ClaimLoad()) return;
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    const int buildIndex = active ? active->buildIndex() : -1;
    engine::Ref<InGamePauseMenu> self(this);
    ADService::ShowInterAds(ADInterPlacement::PauseRestartLevel, [self, buildIndex] {
        const std::string* name = engine::SceneManager::NameOfBuildIndex(buildIndex);
        if (!name) {
            engine::LogError("InGamePauseMenu: no scene with build index " + std::to_string(buildIndex) +
                             " to restart");
            if (InGamePauseMenu* menu = self.Get()) menu->_loadRequested = false;
            return;
        }
        // Neither the pause nor a slow motion may follow the player into the new scene.
        TimeScaleOwner::ResetToNormal();
        if (InGamePauseMenu* menu = self.Get()) menu->_isPaused = false;
        (void)engine::SceneManager::LoadSceneAsync(*name);
    });
}

void InGamePauseMenu::LoadMainMenu() {
    if (!ClaimLoad()) return;
    if (logManualExit) logManualExit();
    engine::Ref<InGamePauseMenu> self(this);
    ADService::ShowInterAds(ADInterPlacement::PauseToMainMenu, [self] {
        TimeScaleOwner::ResetToNormal();
        if (InGamePauseMenu* menu = self.Get()) menu->_isPaused = false;
        (void)engine::SceneManager::LoadSceneAsync(std::string(GameScenes::MainMenuSceneName));
    });
}

void InGamePauseMenu::OnDestroy() {
    BindButtons(false);
    if (_isPaused) {
        _isPaused = false;
        TimeScaleOwner::SetPaused(false);
    }
}

}  // namespace game
