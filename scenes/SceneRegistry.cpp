#include "scenes/SceneRegistry.h"

#include <cstdio>
#include <string>

#include "engine/scene/Scene.h"
#include "scenes/BootstrapScene.h"

namespace scenes {

void RegisterAllScenes() {
    using engine::SceneManager;
    SceneManager::RegisterScene("Bootstrap", 0, BuildBootstrap);
    SceneManager::RegisterScene("MainMenu", 1, [](engine::Scene&) { engine::GameObject::Create("MainMenu"); });
    SceneManager::RegisterScene("MainMenuVisual", 2,
                                [](engine::Scene&) { engine::GameObject::Create("MainMenuVisual"); });
    SceneManager::RegisterScene("TutorialScene", 3,
                                [](engine::Scene&) { engine::GameObject::Create("TutorialScene"); });
    for (int mission = 1; mission <= 10; ++mission) {
        char name[16];
        std::snprintf(name, sizeof name, "Level_%02d", mission);
        SceneManager::RegisterScene(name, mission + 3, [](engine::Scene&) { engine::GameObject::Create("Mission"); });
    }
}

}  // namespace scenes
