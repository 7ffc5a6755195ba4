#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// The menu, its backdrop and the tutorial hold labelled screens until their own content lands:
// enough to see the start-up sequence arrive where it should.
void BuildMainMenu(engine::Scene& scene);
void BuildMainMenuVisual(engine::Scene& scene);
void BuildTutorialScene(engine::Scene& scene);

}  // namespace scenes
