/*
 * Holds the tunable audio values as public fields with working defaults, so an object made without
 * Parse can be used as it is. Parse overwrites the fields from a definition, the accessors read
 * them back, and GetCategory resolves one category's limit, volume and stealing rule.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/audio/AudioCategory.h"

namespace engine {
class AssetReader;
}

namespace game {

// Voice limits and volumes per category, and the screen-space placement constants. Definition kind
// "audio".
class GameAudioSettings : public engine::Asset {
public:
    struct CategorySettings {
        AudioCategory category = AudioCategory::Ambient;
        int maxConcurrent = 0;  // 0 or less: no limit
        float volume = 1.f;
        bool stealOldestWhenFull = true;
    };

    float masterVolume = 1.f;
    // The lookup stops at the first entry that matches, so a second entry for the same category is
    // ignored.
    std::vector<CategorySettings> categories = DefaultCategories();
    float panStrength = 0.85f;
    float edgeVolume = 0.4f;
    float minSpatialVolume = 0.15f;
    float offscreenCullMargin = 0.6f;

    float MasterVolume() const { return masterVolume; }
    float PanStrength() const { return panStrength; }
    float EdgeVolume() const { return edgeVolume; }
    float MinSpatialVolume() const { return minSpatialVolume; }
    float OffscreenCullMargin() const { return offscreenCullMargin; }

    // Returns a copy, so the result does not depend on the list staying unchanged.
    CategorySettings GetCategory(AudioCategory category) const;
    static std::vector<CategorySettings> DefaultCategories();

    static std::shared_ptr<GameAudioSettings> Parse(const engine::AssetReader& reader);
};

}  // namespace game
