#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Event.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class TrackMixer;
class GameObject;

// What happens when playback reaches the timeline's duration.
enum class DirectorWrapMode {
    Hold,  // stay on the last frame, still playing
    Loop,  // start again from 0
    None,  // stop
};

enum class DirectorUpdateMode { GameTime, UnscaledGameTime, Manual };
enum class PlayState { Stopped, Playing, Paused };

// Plays a TimelineAsset against the scene: signal keys go to receivers on their track's bound object, the
// activation, animation and custom tracks are evaluated at the director's time every frame. Time runs in
// scaled game time by default, so a time scale of 0 holds the timeline (no signal fires).
// Playback is stopped when the director is disabled; with playOnAwake it starts again when it is enabled.
class PlayableDirector final : public Component {
public:
    std::shared_ptr<const TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    double initialTime = 0.0;

    Event<PlayableDirector&> played;
    Event<PlayableDirector&> paused;
    Event<PlayableDirector&> stopped;

    // From stopped: builds the playback at initialTime and evaluates it this frame; from paused: resumes.
    void Play();
    void Play(std::shared_ptr<const TimelineAsset> asset);
    void Stop();
    void Pause();
    void Resume();
    // While playing or paused: evaluates the current time now, without moving it or firing signals.
    void Evaluate();

    PlayState state() const { return _state; }
    bool IsPlaying() const { return _state == PlayState::Playing; }
    double time() const { return _time; }
    // Moves the playhead; the keys it jumps over do not fire.
    void SetTime(double t);
    double duration() const;

    // Bindings: a GameObject or a component per track. A signal track with no binding sends to this object.
    void SetBinding(const TrackAsset& track, Object* target);
    void ClearBinding(const TrackAsset& track);
    Object* GetBinding(const TrackAsset& track) const;
    // Scene references that clips name by id (resolved by custom tracks when their mixer is made).
    void SetReferenceValue(const std::string& id, Object* value);
    Object* GetReferenceValue(const std::string& id) const;

    // Advances a Manual director by `deltaSeconds` of timeline time and evaluates it.
    void Tick(double deltaSeconds);

    PlayableDirector();
    ~PlayableDirector() override;

private:
    friend class Animation;
    struct TrackState;
    struct SignalRef {
        double time;
        int track;
        int key;
    };

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void AnimationStep();
    void Advance(double delta);
    void BuildPlayback();
    void EvaluateTracks(double delta);
    // Fires keys with from < time <= to (from <= time when fromInclusive); false when playback was stopped
    // or the director destroyed by a receiver.
    bool FireSignals(double from, double to, bool fromInclusive);
    void DeliverSignal(const SignalRef& ref);
    void EndPlayback(bool notifyStopped);
    bool AtHeldEnd() const;

    std::unordered_map<const TrackAsset*, Ref<Object>> _bindings;
    std::unordered_map<std::string, Ref<Object>> _references;
    std::vector<TrackState> _tracks;
    std::vector<TrackState> _retired;  // ended playbacks' mixers, freed at the next step (one may be running)
    std::vector<SignalRef> _signals;
    std::shared_ptr<const TimelineAsset> _playingAsset;
    PlayState _state = PlayState::Stopped;
    double _time = 0.0;
    bool _firstEvaluation = false;
    bool _pendingAutoPlay = false;
    std::uint64_t _playbackSerial = 0;
};

}  // namespace engine
