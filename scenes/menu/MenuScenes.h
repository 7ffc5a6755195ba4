#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// The main menu's panels (mission console, arsenal) over its 3D backdrop with the drone showroom.
void BuildMainMenu(engine::Scene& scene);
void BuildMainMenuVisual(engine::Scene& scene);

}  // namespace scenes
