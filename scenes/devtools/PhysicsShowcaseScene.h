#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// Development scene "DevPhysicsShowcase": a stack of crates on the ground, blown apart by an explosion with
// its fireball, smoke and sound.
void BuildPhysicsShowcase(engine::Scene& scene);

}  // namespace scenes
