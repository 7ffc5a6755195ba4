#pragma once
#include "engine/anim/TimelineAsset.h"

namespace engine {

// Plays TransformAnimationClips (each clip's asset) on the bound object's transform and its named children.
// Overlapping clips and ease ramps mix by weight; weight not covered by a clip keeps the pose the object had
// when playback started.
class AnimationTrack final : public TrackAsset {
public:
    using TrackAsset::TrackAsset;
};

}  // namespace engine
