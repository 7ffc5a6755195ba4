#pragma once
#include "game/battle_ui/ResultsUI.h"
#include "game/progress/GameScenes.h"

namespace game {

// The results screen of the tutorial scene: the same sequence, but a win offers only the menu and a defeat
// only the restart, and both load at once, without a transition placement.
class TutorialUIResult final : public ResultsUI {
public:
    static constexpr std::string_view kTutorialScene = GameScenes::TutorialSceneName;
    static constexpr std::string_view kMainMenuScene = GameScenes::MainMenuSceneName;

    void LoadMainMenu() override;
    void ReloadScene() override;

private:
    void ShowButtons(const LevelResult& result) override;
};

}  // namespace game
