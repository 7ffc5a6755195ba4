#pragma once

namespace scenes {

// Registers every scene of the game with its build index ("Bootstrap" 0, "MainMenu" 1, "MainMenuVisual" 2,
// "TutorialScene" 3, then each mission of the catalog, mission n at n + 3).
void RegisterAllScenes();

}  // namespace scenes
