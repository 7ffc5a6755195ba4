#pragma once
#include "engine/anim/TimelineAsset.h"

namespace engine {

// What an activation track leaves its object as when playback stops.
enum class PostPlaybackState { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

// The bound object is active while playback is inside one of the track's clips and inactive elsewhere.
class ActivationTrack final : public TrackAsset {
public:
    using TrackAsset::TrackAsset;
    PostPlaybackState postPlaybackState = PostPlaybackState::LeaveAsIs;
};

}  // namespace engine
