#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevDeathShowcase": Level_04's field and allies with three enemies of its templates, the drone brought
// down close: an enemy soldier and a tank near the camera are killed 1 s in (the ragdoll's fall, the tank's
// burn, throw, landing and fade, its shadow fading with it), a third soldier far off keeps the mission going.
void BuildDeathShowcase(engine::Scene& scene);

}  // namespace scenes
