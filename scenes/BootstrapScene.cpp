#include "scenes/BootstrapScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace scenes {

// The first scene. Its start-up sequence arrives with the game frame; until then it holds its root only.
void BuildBootstrap(engine::Scene&) { engine::GameObject::Create("Bootstrap"); }

}  // namespace scenes
