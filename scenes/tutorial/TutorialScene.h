#pragma once
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

// The tutorial mission: the battlefield of "mission_layouts/TutorialScene.json", its flow and stages from
// "tutorial/TutorialScene.json".
void BuildTutorialScene(engine::Scene& scene);

// The focus overlay and the hint box, made once for the process (they survive scene loads).
void BuildTutorialServices();

// The stage runner of a scene, over "tutorial/<listName>.json". A list that does not load is logged with
// its file, field and reason, and the scene runs without a tutorial.
void BuildTutorialRunner(const std::string& listName);

}  // namespace scenes
