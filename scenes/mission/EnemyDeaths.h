#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace scenes {

class UnitTemplateDef;

// Gives an enemy of the mission its death: the handler and, by its look, the helicopter's, tank's,
// soldier's or nuclear truck's sequence, or the standard death for the rest. `model` is the unit's look.
void AddEnemyDeath(engine::GameObject& unit, engine::Transform& model, const UnitTemplateDef& def);

// The rotor's spin and the unit's engine or rotor loop, for the templates that have them.
void AddEnemyMotion(engine::GameObject& unit, engine::Transform& model, const UnitTemplateDef& def);

}  // namespace scenes
