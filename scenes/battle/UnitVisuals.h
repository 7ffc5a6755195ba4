#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
}

// The look of the battle's units, props and projectiles: each builder adds renderers, child objects and,
// where the model is shot at, a box collider to `root`, whose position and rotation the caller owns (the
// model stands on its origin and faces +Z). Child objects with a role are named: "Turret" (turns about Y),
// "Muzzle" (where shots leave, facing along the barrel). A projectile's smoke trail is on its root.
namespace scenes::battle {

enum class Side { Ally, Enemy };

// A rifleman 1.8 m tall: allies in sand and olive with blue arm bands, enemies in dark grey-green with red.
void BuildSoldierVisual(engine::GameObject& root, Side side);
// The enemies' main battle tank: 7 x 3.5 x 2.5 m, tracks, a turret and a 4 m barrel.
void BuildTankVisual(engine::GameObject& root);
// The allies' eight-wheeled armoured vehicle with a small cannon turret and blue stripes and roundel.
void BuildArmouredVehicleVisual(engine::GameObject& root);

// A part a death throws loose (a turret, a rotor) lands on this box: added switched off, on when thrown.
void LandingBox(engine::GameObject& part, const engine::Vec3& center, const engine::Vec3& size);

// Destructible and cover props.
void BuildBarrelVisual(engine::GameObject& root);
void BuildShedVisual(engine::GameObject& root);
// A curved wall of sandbags `length` metres along its arc.
void BuildSandbagsVisual(engine::GameObject& root, float length = 4.f);

// Projectiles, flying along +Z.
void BuildTracerVisual(engine::GameObject& root);
void BuildRocketVisual(engine::GameObject& root);
void BuildGuidedRocketVisual(engine::GameObject& root);

}  // namespace scenes::battle
