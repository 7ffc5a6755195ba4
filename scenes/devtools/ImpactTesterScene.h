#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevImpactTester": the test arena (a ring of five targets around the player, a ground plane) under the
// battlefield's sky and sun, with the impact tester. A left click hits what is under the pointer; Tab
// switches between the instant hit (sparks, damage, the target's flash) and a machine-gun bullet fired toward
// it.
void BuildImpactTesterScene(engine::Scene& scene);

}  // namespace scenes
