#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevWeaponControls": the weapon block (machine gun, rockets, guided rocket) and its ammunition counters
// over a battlefield, with a live player rig so the buttons fire and the counters count. Keys: Space, Q, E.
void BuildWeaponControls(engine::Scene& scene);

}  // namespace scenes
