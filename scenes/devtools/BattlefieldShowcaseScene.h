#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// Development scene "DevBattlefieldShowcase": the drone's view of a battlefield with allies behind cover,
// enemy infantry and tanks on the road, props, a rocket in flight and a blast, for judging the look.
void BuildBattlefieldShowcase(engine::Scene& scene);

}  // namespace scenes
