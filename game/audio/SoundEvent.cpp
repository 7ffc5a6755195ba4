/*
 * Reads a sound definition and makes the random choices for one playback of it. Parse resolves the
 * clip names and stores the ranges as written; ordering and limiting them waits until PickVolume
 * and PickPitch draw a value, so fields set directly in code get the same treatment.
 */
#include "game/audio/SoundEvent.h"

#include <algorithm>

#include "engine/assets/AssetReader.h"
#include "engine/core/Random.h"
#include "engine/sound/AudioClips.h"

namespace game {
namespace {

// Takes the ends in either order and lifts both to the floor. With floor 0, (1.2, 0.8) draws
// between 0.8 and 1.2, while (-1, -0.5) collapses to 0 without a random draw.
float PickInRange(engine::Vec2 range, float floor) {
    const float lo = std::max(floor, std::min(range.x, range.y));
    const float hi = std::max(floor, std::max(range.x, range.y));
    return hi <= lo ? hi : engine::Random::Range(lo, hi);
}

// A component left out counts as 1, so a range with only x = 0.8 runs from 0.8 to 1.
engine::Vec2 ReadRange(const engine::AssetReader& r, std::string_view key) {
    if (!r.Has(key)) return {1.f, 1.f};
    const engine::AssetReader range = r.Object(key);
    return {range.Float("x", 1.f), range.Float("y", 1.f)};
}

}  // namespace

std::shared_ptr<const engine::AudioClip> SoundEvent::PickClip() const {
    if (clips.empty()) return nullptr;
    if (clips.size() == 1) return clips.front();
    return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size()) - 1))];
}

float SoundEvent::PickVolume() const { return PickInRange(volume, 0.f); }
// The floor keeps the pitch above zero even when the definition says 0 or less; a volume may go
// down to silence.
float SoundEvent::PickPitch() const { return PickInRange(pitch, 0.01f); }

std::shared_ptr<SoundEvent> SoundEvent::Parse(const engine::AssetReader& r) {
    auto s = std::make_shared<SoundEvent>();
    for (const std::string& name : r.StringArray("clips")) {
        // A missing clip stays a missing entry: PickClip may return null and nothing plays.
        s->clips.push_back(engine::AudioClips::Get(name));
    }
    s->category = ReadAudioCategory(r, "category", AudioCategory::EnemyWeapon);
    s->volume = ReadRange(r, "volume");
    s->pitch = ReadRange(r, "pitch");
    s->loop = r.Bool("loop", false);
    s->spatial = r.Bool("spatial", true);
    s->spatialAmount = r.Float("spatialAmount", 1.f);
    return s;
}

}  // namespace game
