#pragma once
#include <string>
#include <string_view>

namespace game {

// The fixed scene names and build indices; mission n is scene n + 3, one per entry of the mission catalog.
class GameScenes {
public:
    static constexpr std::string_view BootstrapSceneName = "Bootstrap";
    static constexpr std::string_view MainMenuSceneName = "MainMenu";
    static constexpr std::string_view MainMenuVisualSceneName = "MainMenuVisual";
    static constexpr std::string_view TutorialSceneName = "TutorialScene";
    static constexpr std::string_view LevelSceneNamePrefix = "Level_";
    static constexpr int BootstrapBuildIndex = 0;
    static constexpr int MainMenuBuildIndex = 1;
    static constexpr int MainMenuVisualBuildIndex = 2;
    static constexpr int TutorialBuildIndex = 3;
    static constexpr int FirstLevelBuildIndex = 4;

    // "Level_" and the number with at least two digits: Level_01, Level_12, Level_123.
    static std::string GetLevelSceneName(int levelIndex);
};

}  // namespace game
