#pragma once
#include <memory>
#include <string>

#include "engine/assets/Asset.h"

namespace engine {
class AssetReader;
}

namespace game {

// One mission of the catalog: texts, scene, ammunition preset, star thresholds and unlock requirement.
// Definition kind "missions".
class LevelDescription : public engine::Asset {
public:
    std::string levelName = "Level 1";
    std::string description;
    // Asset name of the mission's ammunition presets; resolved by the ammunition inventory.
    std::string levelAmmoConfig;
    std::string sceneToLoad;  // empty: the default scene name of the mission number
    int starsRequiredToUnlock = 0;
    float threeStarsMinHpPct = 85.f;
    float twoStarsMinHpPct = 50.f;

    const std::string& LevelName() const { return levelName; }
    const std::string& Description() const { return description; }
    const std::string& LevelAmmoConfig() const { return levelAmmoConfig; }
    const std::string& SceneToLoad() const { return sceneToLoad; }
    int StarsRequiredToUnlock() const { return starsRequiredToUnlock; }
    float ThreeStarsMinHpPct() const { return threeStarsMinHpPct; }
    float TwoStarsMinHpPct() const { return twoStarsMinHpPct; }

    // What the editor does on every edit: both thresholds into 0..100, two stars never above three.
    void ValidateThresholds();

    static std::shared_ptr<LevelDescription> Parse(const engine::AssetReader& reader);
};

}  // namespace game
