#pragma once

namespace engine {
class GameObject;
}

// The launcher vehicles' looks, with the moving parts as named children the launchers turn and slide (the
// model stands on its origin and faces +Z, a box collider on the hull only, the launch points outside it).
namespace scenes::battle {

// A six-wheeled air-defence truck: a "Turret" with a radar mast carries "LeftHolder" and "RightHolder",
// two boxes of six rocket tubes, each with its "LaunchPoint" at the tubes' mouths.
void BuildAntiAirLauncherVisual(engine::GameObject& root);
// An eight-wheeled missile carrier: "Carrier" (slides back and forth along the hull) holds the erector
// "Barrel" (hinged at its rear, raised about its x axis), whose canister "Slide" slides out toward its
// "LaunchPoint" at the mouth; "Booster" particle systems under the launch point and at the canister's
// rear blow fire and smoke while a missile leaves.
void BuildBallisticLauncherVisual(engine::GameObject& root);

// The enemies' projectiles: a slim dark rocket with a red nose, and a large white missile with a long
// smoke trail, both flying along +Z.
void BuildEnemyRocketVisual(engine::GameObject& root);
void BuildBallisticMissileVisual(engine::GameObject& root);

}  // namespace scenes::battle
