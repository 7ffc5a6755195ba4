/*
 * Plays a timeline asset against scene objects: it moves a playback time forward, fires the signal
 * keys passed on the way and then applies the remaining tracks at the new time. Play builds
 * per-track state from the asset, AnimationStep or Tick drives Advance, and EndPlayback tears the
 * state down and settles the activation tracks. Signal receivers, mixers and activation changes
 * run outside code that may stop, restart or destroy the director in the middle of a loop. The
 * loops therefore compare the object's handle and _playbackSerial with the values they began with,
 * and leave when either no longer holds.
 */
#include "engine/anim/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/ActivationTrack.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/CustomTrack.h"
#include "engine/anim/ISignalReceiver.h"
#include "engine/anim/SignalTrack.h"
#include "engine/anim/TransformAnimationClip.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Working lists for one signal in flight: the components found, then each paired with the handle
// that tells whether it is still alive.
struct SignalDelivery {
    std::vector<ISignalReceiver*> receivers;
    std::vector<std::pair<ISignalReceiver*, ObjectHandle>> calls;
};

// A frame whose delta spans more loops than this fires the keys of this many loops only.
constexpr int kMaxLoopsPerFrame = 16;

// A binding may name a game object or one of its components; both lead to the same game object,
// and anything else gives null.
GameObject* GameObjectOf(Object* target) {
    if (!target) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
    return nullptr;
}

Transform* TransformOf(Object* target) {
    if (auto* t = dynamic_cast<Transform*>(target)) return t;
    GameObject* go = GameObjectOf(target);
    return go ? &go->transform() : nullptr;
}

// The interval is half open, so of two clips that meet at a time only the later one is active
// there. A clip from 1 to 3 covers 1 and 2.9 but not 3, unless includeEnd is set because playback
// is holding on the last frame. A clip without length is never active.
bool Inside(const TimelineClip& clip, double t, bool includeEnd) {
    return clip.duration > 0.0 && t >= clip.start && (t < clip.end() || (includeEnd && t == clip.end()));
}

}  // namespace

// Runtime state of one unmuted track that is not a signal track, made by BuildPlayback. The asset
// itself is shared and const, so everything that varies per playback lives here.
struct PlayableDirector::TrackState {
    // One transform moved by an animation track, found by path once and then kept. The rest values
    // are read when a clip first touches it, before this track writes to it, so later frames pass
    // the same rest pose and not their own previous result.
    struct AnimTarget {
        std::string path;
        Ref<Transform> transform;
        Vec3 restPosition{0.f};
        Quat restRotation{1.f, 0.f, 0.f, 0.f};
        Vec3 restScale{1.f};
        PoseAccumulator pose;
    };

    const TrackAsset* track = nullptr;
    std::unique_ptr<TrackMixer> mixer;
    // One weight per clip, in clip order; sized once in BuildPlayback and overwritten on each
    // evaluation.
    std::vector<float> weights;
    std::optional<bool> capturedActive;  // activation tracks: the object's state when first evaluated
    Ref<GameObject> activationObject;
    std::vector<AnimTarget> targets;  // animation tracks
};

// Defined here, where TrackState is a complete type, because destroying the lists of it needs its
// definition.
PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

// Enabling only queues the auto-play; the next AnimationStep decides, so playableAsset and
// playOnAwake can still be set in between.
void PlayableDirector::OnEnable() {
    Animation::Register(this);
    _pendingAutoPlay = true;
}

void PlayableDirector::OnDisable() {
    _pendingAutoPlay = false;
    EndPlayback(true);
    Animation::Unregister(this);
}

// After OnDisable the state is already Stopped and EndPlayback returns at once, so the stop calls
// are not made twice.
void PlayableDirector::OnDestroy() {
    EndPlayback(true);
    Animation::Unregister(this);
}

// The asset being played wins over playableAsset, so assigning a new asset during playback does
// not change the length of the current one.
double PlayableDirector::duration() const {
    const TimelineAsset* asset = _playingAsset ? _playingAsset.get() : playableAsset.get();
    return asset ? asset->Duration() : 0.0;
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> asset) {
    if (asset != playableAsset) {
        // The old playback ends before playableAsset changes, so stop callbacks still see the
        // previous timeline there. Passing the current asset skips this and behaves like a plain
        // Play().
        EndPlayback(true);
        playableAsset = std::move(asset);
    }
    Play();
}

// The outcome depends on the state: a paused playback of the same asset resumes where it was, a
// running one is left alone, and a playback of a different asset is ended before the new one
// starts from initialTime.
void PlayableDirector::Play() {
    _pendingAutoPlay = false;
    if (!playableAsset) {
        LogTo(LogLevel::Warning, "anim", "PlayableDirector '" + gameObject().name + "': no timeline to play");
        return;
    }
    if (_state == PlayState::Paused && _playingAsset == playableAsset) {
        Resume();
        return;
    }
    if (_state != PlayState::Stopped) {
        if (_playingAsset == playableAsset) return;
        EndPlayback(true);
    }
    _time = std::max(0.0, initialTime);
    _state = PlayState::Playing;
    // State, time and serial are set before BuildPlayback because it calls the mixers' start
    // hooks, which may query the director. The first frame itself is evaluated later, by Advance
    // or Evaluate.
    _firstEvaluation = true;
    ++_playbackSerial;
    BuildPlayback();
    played.Invoke(*this);
}

void PlayableDirector::Stop() {
    // A stop before the first step also cancels the auto-play that enabling queued.
    _pendingAutoPlay = false;
    EndPlayback(true);
}

void PlayableDirector::Pause() {
    if (_state != PlayState::Playing) return;
    _state = PlayState::Paused;
    paused.Invoke(*this);
}

void PlayableDirector::Resume() {
    if (_state != PlayState::Paused) return;
    _state = PlayState::Playing;
    played.Invoke(*this);
}

// Moves the time only: keys jumped over do not fire, and the tracks show the new time at the next
// evaluation. There is no upper limit here; the wrap mode deals with a time past the end.
void PlayableDirector::SetTime(double t) { _time = std::max(0.0, t); }

// Applies the tracks at the current time with a delta of zero and fires no signals. It works while
// paused as well as while playing.
void PlayableDirector::Evaluate() {
    if (_state == PlayState::Stopped) return;
    EvaluateTracks(0.0);
}

// Bindings are keyed by the track's address, so they belong to that very track object and not to
// its name or to an equal track in another asset.
void PlayableDirector::SetBinding(const TrackAsset& track, Object* target) {
    _bindings[&track] = Ref<Object>(target);
}

void PlayableDirector::ClearBinding(const TrackAsset& track) { _bindings.erase(&track); }

Object* PlayableDirector::GetBinding(const TrackAsset& track) const {
    auto it = _bindings.find(&track);
    return it == _bindings.end() ? nullptr : it->second.Get();
}

void PlayableDirector::SetReferenceValue(const std::string& id, Object* value) {
    _references[id] = Ref<Object>(value);
}

Object* PlayableDirector::GetReferenceValue(const std::string& id) const {
    auto it = _references.find(id);
    return it == _references.end() ? nullptr : it->second.Get();
}

// Splits the asset into two runtime lists: signal keys flattened into _signals, and a TrackState
// for each other track. Muted tracks enter neither, so a change of `muted` takes effect at the
// next playback.
void PlayableDirector::BuildPlayback() {
    _playingAsset = playableAsset;
    _tracks.clear();
    _signals.clear();
    const auto& tracks = _playingAsset->Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackAsset& track = *tracks[i];
        if (track.muted) continue;
        if (const auto* signals = dynamic_cast<const SignalTrack*>(&track)) {
            for (std::size_t k = 0; k < signals->keys.size(); ++k)
                _signals.push_back({signals->keys[k].time, static_cast<int>(i), static_cast<int>(k)});
            continue;
        }
        TrackState state;
        state.track = &track;
        if (const auto* custom = dynamic_cast<const CustomTrack*>(&track)) {
            state.mixer = custom->CreateMixer(*this);
            state.weights.resize(track.clips.size());
        }
        _tracks.push_back(std::move(state));
    }
    // The stable sort keeps keys with equal times in track order, then in key order. FireSignals
    // relies on the sorting for its binary search.
    std::stable_sort(_signals.begin(), _signals.end(),
                     [](const SignalRef& a, const SignalRef& b) { return a.time < b.time; });
    // The mixers are started only after every one of them exists. A start hook may stop or restart
    // playback, which replaces _tracks, so the loop ends as soon as the serial differs.
    const std::uint64_t serial = _playbackSerial;
    const ObjectHandle self = Handle();
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        if (!_tracks[i].mixer) continue;
        _tracks[i].mixer->OnPlaybackStart(*this);
        if (!Object::IsAlive(self) || serial != _playbackSerial) return;
    }
}

// State, serial and lists are reset before any outside code runs, so a callback sees a stopped
// director and may call Play. A nested call finds the state Stopped and returns.
void PlayableDirector::EndPlayback(bool notifyStopped) {
    if (_state == PlayState::Stopped) return;
    _state = PlayState::Stopped;
    // Tells the loops further up the call stack that the playback they were working on is over.
    ++_playbackSerial;
    // A mixer's stop call may start playback again; it works on a fresh track list.
    std::vector<TrackState> ending = std::move(_tracks);
    _tracks.clear();
    _signals.clear();
    _playingAsset.reset();
    _time = std::max(0.0, initialTime);
    _firstEvaluation = false;
    const ObjectHandle self = Handle();
    for (TrackState& ts : ending) {
        Object* bound = GetBinding(*ts.track);
        if (const auto* act = dynamic_cast<const ActivationTrack*>(ts.track)) {
            GameObject* go = GameObjectOf(bound);
            if (!go) continue;
            // Settles the object of an activation track once the timeline lets go of it. Revert
            // needs the state captured at the first evaluation; when playback ended before that,
            // there is nothing to restore.
            switch (act->postPlaybackState) {
                case PostPlaybackState::Active:
                    go->SetActive(true);
                    break;
                case PostPlaybackState::Inactive:
                    go->SetActive(false);
                    break;
                case PostPlaybackState::Revert:
                    if (ts.capturedActive) go->SetActive(*ts.capturedActive);
                    break;
                case PostPlaybackState::LeaveAsIs:
                    break;
            }
        } else if (ts.mixer) {
            ts.mixer->OnPlaybackStop(*this, bound);
        }
        if (!Object::IsAlive(self)) return;
    }
    // A mixer may have caused this stop from inside its own ProcessFrame. Destroying it now would
    // pull the object from under the running call, so the states wait in _retired until the next
    // AnimationStep.
    for (TrackState& ts : ending) _retired.push_back(std::move(ts));
    if (notifyStopped) stopped.Invoke(*this);
}

// At the held end the time equals the duration, which half-open clips would exclude; this flag
// lets a clip that ends with the timeline stay in effect.
bool PlayableDirector::AtHeldEnd() const {
    return extrapolationMode == DirectorWrapMode::Hold && _time >= duration();
}

// Frees the retired states first, when the mixers' calls from the previous step have returned, and
// then handles a queued auto-play. A playback started here also gets its first evaluation in the
// same step.
void PlayableDirector::AnimationStep() {
    _retired.clear();
    if (_pendingAutoPlay) {
        _pendingAutoPlay = false;
        if (playOnAwake && playableAsset && _state == PlayState::Stopped) Play();
    }
    if (_state != PlayState::Playing || timeUpdateMode == DirectorUpdateMode::Manual) return;
    Advance(timeUpdateMode == DirectorUpdateMode::GameTime ? Time::DeltaTime() : Time::UnscaledDeltaTime());
}

// Takes its delta from the caller and ignores timeUpdateMode, so it is the way to drive a director
// in Manual mode, where AnimationStep does not advance.
void PlayableDirector::Tick(double deltaSeconds) {
    if (_state != PlayState::Playing) return;
    Advance(deltaSeconds);
}

// Each step fires signals over the span it crosses, then stores the new time, then evaluates the
// tracks. Receivers therefore still read the time from before the step.
void PlayableDirector::Advance(double delta) {
    const ObjectHandle self = Handle();
    const std::uint64_t serial = _playbackSerial;
    auto stillPlaying = [&] { return Object::IsAlive(self) && serial == _playbackSerial; };

    if (_firstEvaluation) {
        // The first frame of a playback shows its start time, keys exactly there included.
        _firstEvaluation = false;
        if (!FireSignals(_time, _time, true) || !stillPlaying()) return;
        EvaluateTracks(0.0);
        return;
    }
    // Written as a negation so that NaN also lands here. The tracks are applied again even though
    // time stands still.
    if (!(delta > 0.0)) {
        EvaluateTracks(0.0);
        return;
    }

    const double dur = duration();
    double from = _time;
    double to = _time + delta;
    switch (extrapolationMode) {
        case DirectorWrapMode::Hold:
            // The time stops at the duration, but a time already set beyond it is not pulled back.
            // Once there, from equals to and the open start keeps a key at the end from firing
            // again.
            if (to >= dur) to = std::max(dur, from);
            if (!FireSignals(from, to, false) || !stillPlaying()) return;
            _time = to;
            break;
        case DirectorWrapMode::None:
            if (to >= dur) {
                // Keys up to and including the duration fire before playback ends; the tracks are
                // not evaluated again, as EndPlayback settles them.
                if (!FireSignals(from, dur, false) || !stillPlaying()) return;
                _time = dur;
                EndPlayback(true);
                return;
            }
            if (!FireSignals(from, to, false) || !stillPlaying()) return;
            _time = to;
            break;
        case DirectorWrapMode::Loop: {
            if (dur <= 0.0) {
                _time = 0.0;
                break;
            }
            bool inclusive = false;
            int loops = 0;
            // With a duration of 2, a time of 1.5 and a delta of 1, `to` is 2.5: keys in (1.5, 2]
            // fire, `to` becomes 0.5, and the call after the loop fires those in [0, 0.5].
            while (to >= dur && loops < kMaxLoopsPerFrame) {
                if (!FireSignals(from, dur, inclusive) || !stillPlaying()) return;
                from = 0.0;
                inclusive = true;  // the wrap lands on 0: a key there fires
                to -= dur;
                ++loops;
            }
            // Reached when the loop limit cut the wrapping short. With a duration of 1, a step
            // from 0 to 20.5 wraps 16 times to 4.5, and fmod brings it to 0.5 without firing the
            // keys of the four loops skipped.
            if (to >= dur) to = std::fmod(to, dur);
            // A key exactly at the duration was fired before the wrap; from 0 only keys up to `to`.
            if (!FireSignals(from, to, inclusive) || !stillPlaying()) return;
            _time = to;
            break;
        }
    }
    EvaluateTracks(delta);
}

// Fires the keys in (from, to], or in [from, to] when fromInclusive is set. The open start
// prevents a key that ended one step from firing again in the next: with keys at 0.5 and 1, a step
// from 0.5 to 1 fires only the second. False means a receiver ended, replaced or paused the
// playback, and the caller must not go on with its step.
bool PlayableDirector::FireSignals(double from, double to, bool fromInclusive) {
    if (_signals.empty() || to < from) return true;
    const ObjectHandle self = Handle();
    const std::uint64_t serial = _playbackSerial;
    auto first = fromInclusive ? std::lower_bound(_signals.begin(), _signals.end(), from,
                                                  [](const SignalRef& s, double t) { return s.time < t; })
                               : std::upper_bound(_signals.begin(), _signals.end(), from,
                                                  [](double t, const SignalRef& s) { return t < s.time; });
    for (std::size_t i = static_cast<std::size_t>(first - _signals.begin()); i < _signals.size(); ++i) {
        // Copied, because a receiver may rebuild or clear _signals while this key is being
        // delivered.
        const SignalRef ref = _signals[i];
        if (ref.time > to) break;
        DeliverSignal(ref);
        if (!Object::IsAlive(self) || serial != _playbackSerial || _state != PlayState::Playing) return false;
    }
    return true;
}

// The track index counts in the asset's own list, muted tracks included, not in _tracks. The
// static_cast relies on BuildPlayback having stored references to signal tracks only.
void PlayableDirector::DeliverSignal(const SignalRef& ref) {
    const auto& track =
        static_cast<const SignalTrack&>(*_playingAsset->Tracks()[static_cast<std::size_t>(ref.track)]);
    const SignalKey& key = track.keys[static_cast<std::size_t>(ref.key)];
    Object* bound = GetBinding(track);
    // Without a bound object the signal goes to the receivers on the director's own game object.
    GameObject* go = bound ? GameObjectOf(bound) : &gameObject();
    if (!go) return;
    // A receiver may deliver another signal before this one is done: each depth of delivery keeps its own
    // lists, which keep their capacity from one signal to the next.
    static std::vector<std::unique_ptr<SignalDelivery>> deliveries;
    static std::size_t depth = 0;
    if (depth == deliveries.size()) deliveries.push_back(std::make_unique<SignalDelivery>());
    // The reference outlives growth of `deliveries` in a nested call, since the vector holds
    // pointers and only those move.
    SignalDelivery& d = *deliveries[depth];
    // Empties the lists and gives the depth back on every way out, the early returns included.
    struct Nest {
        SignalDelivery& d;
        std::size_t& depth;
        ~Nest() {
            d.receivers.clear();
            d.calls.clear();
            --depth;
        }
    } nest{d, ++depth};
    go->GetComponents<ISignalReceiver>(d.receivers);
    if (d.receivers.empty()) return;
    // Receivers may change the scene; each is checked by handle before it is called.
    for (ISignalReceiver* r : d.receivers)
        if (auto* c = dynamic_cast<Component*>(r)) d.calls.emplace_back(r, c->Handle());
    // Held here: a receiver that stops playback or plays another asset would otherwise free the key's name.
    const std::shared_ptr<const TimelineAsset> asset = _playingAsset;
    // A view into the asset's string, valid for the whole loop through the `asset` pointer above.
    const std::string_view signal = key.signal;
    const ObjectHandle self = Handle();
    // A dead receiver is skipped, but a dead director ends the loop because it is passed to each
    // call. A mere stop does not: the remaining receivers still get this signal.
    for (auto& [receiver, handle] : d.calls) {
        if (!Object::IsAlive(self)) return;
        if (!Object::IsAlive(handle)) continue;
        receiver->OnSignal(signal, *this);
    }
}

void PlayableDirector::EvaluateTracks(double delta) {
    const bool includeEnd = AtHeldEnd();
    const ObjectHandle self = Handle();
    const std::uint64_t serial = _playbackSerial;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        TrackState& ts = _tracks[i];
        const TrackAsset& track = *ts.track;
        Object* bound = GetBinding(track);

        if (const auto* act = dynamic_cast<const ActivationTrack*>(&track)) {
            GameObject* go = GameObjectOf(bound);
            if (!go) continue;
            // The state is taken before the first change made here, and taken again when the
            // binding has moved to another object.
            if (!ts.capturedActive || ts.activationObject.Get() != go) {
                ts.capturedActive = go->activeSelf();
                ts.activationObject = go;
            }
            // Outside all clips the object is inactive. SetActive is called only on a difference,
            // so a steady state causes no call per frame.
            bool active = false;
            for (const TimelineClip& clip : act->clips) active = active || Inside(clip, _time, includeEnd);
            if (go->activeSelf() != active) go->SetActive(active);
        } else if (dynamic_cast<const AnimationTrack*>(&track)) {
            Transform* root = TransformOf(bound);
            if (!root) continue;
            // The accumulators start empty on each evaluation, while the transforms and rest poses
            // found earlier are kept.
            for (auto& target : ts.targets) target.pose = PoseAccumulator{};
            for (const TimelineClip& clip : track.clips) {
                const float w = clip.WeightAt(_time, includeEnd);
                const auto* anim = dynamic_cast<const TransformAnimationClip*>(clip.asset.get());
                if (w <= 0.f || !anim) continue;
                const float local = anim->WrapTime(static_cast<float>(clip.LocalTime(_time)));
                const auto& bindings = anim->Bindings();
                for (std::size_t b = 0; b < bindings.size(); ++b) {
                    auto it = std::find_if(ts.targets.begin(), ts.targets.end(),
                                           [&](const auto& t) { return t.path == bindings[b].path; });
                    if (it == ts.targets.end()) {
                        Transform* t = bindings[b].path.empty() ? root : root->Find(bindings[b].path);
                        // A path that is not found adds no target, so it is looked up again at the
                        // next evaluation and can succeed once the child exists.
                        if (!t) continue;
                        TrackState::AnimTarget target;
                        target.path = bindings[b].path;
                        target.transform = t;
                        target.restPosition = t->localPosition();
                        target.restRotation = t->localRotation();
                        target.restScale = t->localScale();
                        ts.targets.push_back(std::move(target));
                        // push_back may have moved the vector's storage, so the iterator is taken
                        // anew.
                        it = ts.targets.end() - 1;
                    }
                    it->pose.Add(anim->Sample(b, local), w);
                }
            }
            for (auto& target : ts.targets) {
                Transform* t = target.transform.Get();
                // A target that no clip contributed to this time is left as it stands; it is not
                // put back to its rest pose.
                if (t && !target.pose.Empty())
                    target.pose.ApplyTo(*t, target.restPosition, target.restRotation, target.restScale);
            }
        } else if (ts.mixer) {
            for (std::size_t c = 0; c < track.clips.size(); ++c)
                ts.weights[c] = track.clips[c].WeightAt(_time, includeEnd);
            // Called on every evaluation, even when all weights are zero, so the mixer can react
            // to its clips having ended. The delta is zero on the first frame and from Evaluate.
            ts.mixer->ProcessFrame(
                MixerFrame{*this, bound, ts.weights, track.clips, _time, static_cast<float>(delta)});
        }
        // Activation changes and mixers can end the playback, after which _tracks no longer holds
        // the list being walked and `ts` must not be touched.
        if (!Object::IsAlive(self) || serial != _playbackSerial) return;
    }
}

}  // namespace engine
