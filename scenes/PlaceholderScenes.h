#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// The tutorial holds a labelled screen until its own content lands:
// enough to see the start-up sequence arrive where it should.
void BuildTutorialScene(engine::Scene& scene);

}  // namespace scenes
