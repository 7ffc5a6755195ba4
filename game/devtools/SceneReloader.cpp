#include "game/devtools/SceneReloader.h"
#include "game/time/TimeScaleOwner.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace game {

bool SceneReloader::ReloadCurrentScene() {
    TimeScaleOwner::ResetToNormal();
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active) {
        engine::LogWarning("SceneReloader: no active scene to reload");
        return false;
    }
    // By build index, as a build knows its scenes: a scene made at run time has none to load again.
    const std::string* name = engine::SceneManager::NameOfBuildIndex(active->buildIndex());
    if (active->buildIndex() < 0 || !name) {
        engine::LogWarning("SceneReloader: scene '" + active->name() + "' has no build index, not reloaded");
        return false;
    }
    return engine::SceneManager::LoadSceneAsync(*name, engine::LoadSceneMode::Single) != nullptr;
}

void SceneReloader::Update() {
    if (engine::Input::keyboardPresent() && engine::Input::GetKeyDown(engine::KeyCode::R))
        ReloadCurrentScene();
}

}  // namespace game
