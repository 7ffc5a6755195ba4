#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace game {

// The mission's pause panel: continue, restart, or leave for the main menu through the advertisement
// placements. Pausing goes through TimeScaleOwner, so closing the panel during the last-kill slow motion
// returns to the slow motion rather than to full speed. Escape (the phone's back key) toggles it.
class InGamePauseMenu final : public engine::Component {
public:
    engine::Ref<engine::GameObject> pausePanelRoot;
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> mainMenuButton;
    engine::Ref<engine::CanvasGroup> pauseCanvasGroup;
    bool toggleWithEscapeKey = false;
    // Logs the mission's manual exit ("ManualExit") through the mission manager, when the scene has one;
    // wired by the scene, as the mission manager's folder builds on this one.
    std::function<void()> logManualExit;

    void OpenPause();
    void ClosePause();
    void TogglePause();
    void RestartLevel();
    void LoadMainMenu();
    // The mission's result is handled: the results screen owns the way out, so the panel closes and never
    // opens again in this scene.
    void LockForResult();

    bool IsPaused() const { return _isPaused; }
    bool LoadRequested() const { return _loadRequested; }
    bool IsLocked() const { return _locked; }
    float TimeScaleBeforePause() const { return _timeScaleBeforePause; }

private:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void BindButtons(bool bind);
    void ShowGroup(bool shown);
    bool ClaimLoad();

    float _timeScaleBeforePause = 1.f;
    bool _isPaused = false;
    bool _loadRequested = false;
    bool _locked = false;
};

}  // namespace game
