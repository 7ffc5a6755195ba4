#pragma once
#include <memory>

#include "engine/anim/TimelineAsset.h"
#include "engine/anim/TrackMixer.h"

namespace engine {

class PlayableDirector;

// A track whose behaviour is game code: the director makes one mixer per playback through CreateMixer (the
// director can resolve the clips' scene references then) and feeds it its clips' weights each frame.
class CustomTrack : public TrackAsset {
public:
    using TrackAsset::TrackAsset;
    virtual std::unique_ptr<TrackMixer> CreateMixer(PlayableDirector& director) const = 0;
};

}  // namespace engine
