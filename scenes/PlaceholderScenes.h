#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// The tutorial and the missions hold labelled screens until their own content lands:
// enough to see the start-up sequence arrive where it should.
void BuildTutorialScene(engine::Scene& scene);
void BuildMissionScene(engine::Scene& scene);

}  // namespace scenes
