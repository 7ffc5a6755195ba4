#pragma once
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/math/MathTypes.h"
#include "game/audio/AudioCategory.h"

namespace engine {
class AssetReader;
class AudioClip;
}  // namespace engine

namespace game {

// A sound definition: clips to pick from, a category, volume and pitch ranges, looping and spatial flags.
// Definition kind "sounds"; clips are named generated clips.
class SoundEvent : public engine::Asset {
public:
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    AudioCategory category = AudioCategory::EnemyWeapon;
    engine::Vec2 volume{1.f, 1.f};
    engine::Vec2 pitch{1.f, 1.f};
    bool loop = false;
    bool spatial = true;
    float spatialAmount = 1.f;

    AudioCategory Category() const { return category; }
    bool Loop() const { return loop; }
    bool Spatial() const { return spatial; }
    float SpatialAmount() const { return spatialAmount; }
    bool HasClips() const { return !clips.empty(); }

    std::shared_ptr<const engine::AudioClip> PickClip() const;
    float PickVolume() const;
    float PickPitch() const;

    static std::shared_ptr<SoundEvent> Parse(const engine::AssetReader& reader);
};

}  // namespace game
