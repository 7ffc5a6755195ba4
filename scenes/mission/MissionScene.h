#pragma once
#include <cstdint>

namespace engine {
class Scene;
}

namespace scenes {

class MissionLayout;

// A mission scene from its layout ("mission_layouts/<scene name>.json"): the battlefield, its units and
// their timeline, the player's drone, the in-mission interface and the mission flow. A layout that does not
// load leaves a scene that says so (the log names the file, the field and the reason).
void BuildMissionScene(engine::Scene& scene);
// What a scene built on a mission's layout does otherwise: the tutorial's results offer one way on.
struct MissionBuildOptions {
    bool tutorialResults = false;
};
void BuildMissionFromLayout(const MissionLayout& layout, const MissionBuildOptions& options = {});

// A fingerprint of the battle as it stands: every unit's pose and hit points, the rounds left, the mission's
// outcome. The same mission, seed and input give the same value on every run.
std::uint64_t BattleDigest();
// Logs "korvanth: battle digest <16 hex digits>" when a mission is the active scene.
void LogBattleDigest();

}  // namespace scenes
