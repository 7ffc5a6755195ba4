/*
 * Ties a component's public fields to a voice in the shared mixer. Play and SetTime obtain a voice
 * when none is alive, Sync copies the fields into it, and only then does the mixer command run.
 * LateUpdate repeats Sync while a voice is held, and disabling or destroying the component gives
 * the voice back.
 */
#include "engine/sound/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioSystem.h"

namespace engine {

bool AudioSource::EnsureVoice() {
    Mixer& mixer = AudioSystem::GetMixer();
    if (!mixer.IsAlive(_voice)) {
        // With every slot taken this handle is invalid, EnsureVoice returns false and the caller
        // gives up.
        _voice = mixer.CreateVoice();
        _voiceClip.reset();
    }
    return _voice.IsValid();
}

void AudioSource::Sync() {
    Mixer& mixer = AudioSystem::GetMixer();
    // SetClip stops and rewinds the voice, so it runs only on a real change; otherwise LateUpdate
    // would cut the sound every frame.
    if (_voiceClip != clip) {
        mixer.SetClip(_voice, clip);
        _voiceClip = clip;
    }
    mixer.SetVolume(_voice, volume);
    mixer.SetPitch(_voice, pitch);
    mixer.SetPan(_voice, panStereo);
    mixer.SetLoop(_voice, loop);
    mixer.SetFollowsListenerPause(_voice, !ignoreListenerPause);
}

void AudioSource::ReleaseVoice() {
    if (_voice.IsValid()) AudioSystem::GetMixer().ReleaseVoice(_voice);
    _voice = {};
    _voiceClip.reset();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        LogTo(LogLevel::Warning, "engine",
              "AudioSource: cannot play a disabled audio source on '" + gameObject().name + "'");
        return;
    }
    if (!clip || !EnsureVoice()) return;
    Sync();
    AudioSystem::GetMixer().Play(_voice);
}

void AudioSource::Stop() {
    if (_voice.IsValid()) AudioSystem::GetMixer().Stop(_voice);
}

void AudioSource::Pause() {
    if (_voice.IsValid()) AudioSystem::GetMixer().Pause(_voice);
}

void AudioSource::UnPause() {
    if (!_voice.IsValid()) return;
    // If the clip was changed during the pause, this clears the paused state and the UnPause below
    // does nothing.
    Sync();
    AudioSystem::GetMixer().UnPause(_voice);
}

bool AudioSource::isPlaying() const { return _voice.IsValid() && AudioSystem::GetMixer().IsPlaying(_voice); }

double AudioSource::time() const { return _voice.IsValid() ? AudioSystem::GetMixer().Time(_voice) : 0.0; }

void AudioSource::SetTime(double seconds) {
    if (!clip || !IsActiveAndEnabled() || !EnsureVoice()) return;
    Sync();
    AudioSystem::GetMixer().SetTime(_voice, seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::LateUpdate() {
    if (_voice.IsValid()) Sync();
}

void AudioSource::OnDisable() { ReleaseVoice(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

}  // namespace engine
