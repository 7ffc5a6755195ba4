#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "DevBattleOverlay": a small battle under the full in-mission overlay: allies behind cover, enemies on the
// road and off to the sides, the weapon controls, the outline buff and two more buffs active. Keys: Space,
// Q, E fire; Tab wounds an ally; Return lets the lead tank destroy every ally (the defeat close-up); Escape
// opens and closes the pause menu.
void BuildBattleOverlayScene(engine::Scene& scene);

}  // namespace scenes
