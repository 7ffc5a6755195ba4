/*
 * Switches a scene object on while the track's first clip plays, unless the clip's health check
 * forbids it. CreateMixer finds the clip's unit and hands its Health to a new mixer. The mixer
 * takes the health decision on the frame the clip starts and holds it until the clip ends, which
 * is why ProcessFrame remembers the previous frame's state. When playback stops, the post-playback
 * setting decides what the object is left as.
 */
#include "game/battle/CustomActivationTrack.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TrackMixer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/battle/Health.h"

namespace game {

namespace {

// A track may be bound to an object or to one of its components; null means neither.
engine::GameObject* AsGameObject(engine::Object* bound) {
    if (auto* go = dynamic_cast<engine::GameObject*>(bound)) return go;
    if (auto* component = dynamic_cast<engine::Component*>(bound)) return &component->gameObject();
    return nullptr;
}

class CustomActivationMixer final : public engine::TrackMixer {
public:
    CustomActivationMixer(ActivationPostPlayback post, bool checkHealth, engine::Ref<Health> healthSource)
        : _postPlaybackState(post), _checkHealth(checkHealth), _healthSource(healthSource) {}

    void OnPlaybackStart(engine::PlayableDirector&) override {
        _boundObject.Reset();
        _wasClipPlaying = false;
        _latchedHealthBlocks = false;
        _initialStateCaptured = false;
    }

    void ProcessFrame(const engine::MixerFrame& frame) override {
        engine::GameObject* bound = AsGameObject(frame.boundObject);
        if (!bound) return;
        _boundObject = bound;
        // Captured before the first SetActive below, or Revert would restore the track's own
        // change.
        if (_postPlaybackState == ActivationPostPlayback::Revert && !_initialStateCaptured) {
            _initialActive = bound->activeSelf();
            _initialStateCaptured = true;
        }
        const bool playing = !frame.weights.empty() && frame.weights[0] > 0.f;
        if (playing && !_wasClipPlaying) {
            const Health* health = _healthSource.Get();
            // Decided only on the starting frame: a unit that dies mid-clip does not switch the
            // object off. With the check on, a missing Health blocks just as a dead one does.
            _latchedHealthBlocks = _checkHealth && (!health || health->IsDestroyed());
        } else if (!playing && _wasClipPlaying) {
            _latchedHealthBlocks = false;
        }
        _wasClipPlaying = playing;
        const bool active = playing && !_latchedHealthBlocks;
        // SetActive is called only on a change, not on each frame.
        if (bound->activeSelf() != active) bound->SetActive(active);
    }

    void OnPlaybackStop(engine::PlayableDirector&, engine::Object* boundObject) override {
        engine::GameObject* bound = AsGameObject(boundObject);
        // Falls back on the object last driven when the stop comes without a usable binding.
        if (!bound) bound = _boundObject.Get();
        if (!bound) return;
        switch (_postPlaybackState) {
            case ActivationPostPlayback::Active:
                bound->SetActive(true);
                break;
            case ActivationPostPlayback::Inactive:
                bound->SetActive(false);
                break;
            case ActivationPostPlayback::Revert:
                // If no frame was processed there is no captured state, and the object is left
                // alone.
                if (_initialStateCaptured) bound->SetActive(_initialActive);
                break;
            case ActivationPostPlayback::LeaveAsIs:
                break;
        }
    }

private:
    ActivationPostPlayback _postPlaybackState;
    bool _checkHealth;
    engine::Ref<Health> _healthSource;
    engine::Ref<engine::GameObject> _boundObject;
    bool _wasClipPlaying = false;
    bool _latchedHealthBlocks = false;
    bool _initialStateCaptured = false;
    bool _initialActive = false;
};

}  // namespace

std::unique_ptr<engine::TrackMixer> CustomActivationTrack::CreateMixer(
    engine::PlayableDirector& director) const {
    // Only the first clip matters; its health source is resolved now, once per playback.
    bool checkHealth = false;
    engine::Ref<Health> healthSource;
    if (!clips.empty()) {
        // A first asset of another type leaves the check off, so the clip's weight alone decides.
        if (const auto* clip = dynamic_cast<const CustomActivationClip*>(clips.front().asset.get())) {
            checkHealth = clip->checkHealth;
            if (checkHealth) {
                engine::Object* resolved = director.GetReferenceValue(clip->healthSourceId);
                Health* health = dynamic_cast<Health*>(resolved);
                // The reference may name the Health itself or the object that carries it.
                if (!health) {
                    if (auto* go = dynamic_cast<engine::GameObject*>(resolved))
                        health = go->GetComponent<Health>();
                }
                healthSource = health;
            }
        }
    }
    return std::make_unique<CustomActivationMixer>(postPlaybackState, checkHealth, healthSource);
}

}  // namespace game
