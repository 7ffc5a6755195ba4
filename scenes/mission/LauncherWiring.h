#pragma once
#include "scenes/mission/MissionContent.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

// The launcher vehicles' looks (scenes/battle/LauncherVisuals.h) by template visual.
void BuildLauncherVisual(engine::GameObject& look, UnitVisual visual);
// Puts the template's launcher weapon on `unit`, its moving parts found by name under `model`.
void AddLauncherWeapon(engine::GameObject& unit, engine::Transform& model,
                       const UnitTemplateDef::Weapon& weapon);

}  // namespace scenes
