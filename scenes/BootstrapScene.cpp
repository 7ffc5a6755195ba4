#include "scenes/BootstrapScene.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/frame/BootstrapLoader.h"
#include "game/frame/BootstrapLogo.h"
#include "game/progress/BuffConfig.h"
#include "scenes/BootstrapVisuals.h"

namespace scenes {

// The first scene: the start-up sequence, the logo that fades while it runs, and the screen cover that the
// advertisement service shows over a rewarded advertisement.
void BuildBootstrap(engine::Scene&) {
    engine::GameObject& root = engine::GameObject::Create("Bootstrap");
    auto& loader = root.AddComponent<game::BootstrapLoader>();

    auto buff = engine::AssetDatabase::Default().Load<game::BuffConfig>("buffs", "TutorialBuff");
    if (buff) {
        loader._tutorBuff = buff.Value();
    } else {
        engine::LogError("Bootstrap: " + buff.ErrorMessage());
    }

    loader.logo = BuildLogo();
    loader._adsFade = BuildAdsFader();
}

}  // namespace scenes
