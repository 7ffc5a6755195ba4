#pragma once
#include <span>

#include "engine/anim/TimelineAsset.h"

namespace engine {

class Object;
class PlayableDirector;

// What a custom track's mixer gets each evaluated frame.
struct MixerFrame {
    PlayableDirector& director;
    Object* boundObject;                  // the track's binding (a GameObject or a Component), or null
    std::span<const float> weights;       // one per clip, in the track's clip order
    std::span<const TimelineClip> clips;  // the same order
    double time;                          // the director's time
    float deltaTime;                      // timeline seconds advanced this frame
};

// Run-time logic of a custom track, one per playing director and track. The director calls OnPlaybackStart
// when its playback begins, ProcessFrame on every evaluated frame, and OnPlaybackStop once when it ends.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    virtual void OnPlaybackStart(PlayableDirector& /*director*/) {}
    virtual void ProcessFrame(const MixerFrame& frame) = 0;
    virtual void OnPlaybackStop(PlayableDirector& /*director*/, Object* /*boundObject*/) {}
};

}  // namespace engine
