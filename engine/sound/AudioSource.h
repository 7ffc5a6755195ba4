#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/Mixer.h"

namespace engine {

// Plays one clip on one mixer voice, always two-dimensional. The fields may be changed at any time; a
// playing voice hears them by the end of the frame, or at once through Play and SetTime. The voice is
// given back when the component is disabled or destroyed.
class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;
    float pitch = 1.f;
    float panStereo = 0.f;  // -1 left .. +1 right
    bool loop = false;
    bool playOnAwake = true;  // plays each time it is enabled, when it has a clip
    bool ignoreListenerPause = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    double time() const;
    void SetTime(double seconds);

private:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool EnsureVoice();
    void Sync();
    void ReleaseVoice();

    VoiceHandle _voice;
    std::shared_ptr<const AudioClip> _voiceClip;  // the clip the voice holds, to see `clip` change
};

}  // namespace engine
