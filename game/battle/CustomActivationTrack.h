#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/ClipAsset.h"
#include "engine/anim/CustomTrack.h"

namespace game {

// What a custom activation track leaves its object as when playback stops.
enum class ActivationPostPlayback : std::uint8_t { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

// A clip of the track: when `checkHealth` is set, the object is kept off for the clip when the unit named by
// `healthSourceId` (a scene reference of the director) is missing or dead as the clip starts.
class CustomActivationClip final : public engine::ClipAsset {
public:
    bool checkHealth = false;
    std::string healthSourceId;
};

// Switches its bound object on while its first clip plays.
class CustomActivationTrack final : public engine::CustomTrack {
public:
    using engine::CustomTrack::CustomTrack;
    static constexpr float kColor[3] = {0.1f, 1.f, 0.2f};

    ActivationPostPlayback postPlaybackState = ActivationPostPlayback::LeaveAsIs;

    std::unique_ptr<engine::TrackMixer> CreateMixer(engine::PlayableDirector& director) const override;
};

}  // namespace game
