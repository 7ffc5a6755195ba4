#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/sound/AudioClip.h"

namespace engine {

// A voice slot of the mixer, with a reuse counter so that a released handle never reaches a new owner.
struct VoiceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no voice
    bool IsValid() const { return generation != 0; }
    friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

// Float stereo mixer at 48 kHz. The main thread changes voices; the audio thread calls Mix. Both sides take
// one short lock; Mix never allocates, and clips are only released on the main thread.
class Mixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr int kDefaultCapacity = 256;
    static constexpr float kLimiterCeiling = 0.98f;

    explicit Mixer(int capacity = kDefaultCapacity);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A stopped voice with volume 1, pitch 1, centred, not looping, following the listener pause. An invalid
    // handle (logged) when every slot is taken.
    VoiceHandle CreateVoice();
    void ReleaseVoice(VoiceHandle voice);
    bool IsAlive(VoiceHandle voice) const;

    // Changing the clip stops the voice and rewinds it.
    void SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip);
    void SetVolume(VoiceHandle voice, float volume);  // clamped to 0..
    void SetPitch(VoiceHandle voice, float pitch);    // playback-rate factor, clamped to 0..16
    void SetPan(VoiceHandle voice, float pan);        // -1 left .. +1 right, equal power
    void SetLoop(VoiceHandle voice, bool loop);
    void SetFollowsListenerPause(VoiceHandle voice, bool follows);

    // Plays from the current position after a stop (0 unless SetTime moved it); restarts a playing or
    // paused voice from the beginning.
    void Play(VoiceHandle voice);
    void Stop(VoiceHandle voice);  // and rewind
    void Pause(VoiceHandle voice);
    void UnPause(VoiceHandle voice);
    // True from Play until Stop, Pause or the clip's end (a looping voice never ends by itself).
    bool IsPlaying(VoiceHandle voice) const;
    bool IsPaused(VoiceHandle voice) const;
    double Time(VoiceHandle voice) const;  // seconds into the clip
    void SetTime(VoiceHandle voice, double seconds);

    void SetMasterVolume(float volume);
    float MasterVolume() const;
    // Pauses every voice that follows the listener pause; the others play on.
    void SetListenerPaused(bool paused);
    bool ListenerPaused() const;

    int ActiveVoiceCount() const;  // voices playing now

    // Fills `frames` frames of interleaved stereo; always writes the whole buffer.
    void Mix(float* interleavedStereo, int frames);
    // Moves every voice on by `frames` exactly as Mix would (positions, ends, wraps) without making the
    // samples: the clock of a device nobody hears.
    void Advance(int frames);

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in clip frames
        float volume = 1.f;
        float pitch = 1.f;
        float pan = 0.f;
        float gainL = 0.f, gainR = 0.f;  // gains heard last: changes ramp from here
        bool gainsPrimed = false;
        std::uint32_t generation = 0;
        bool alive = false;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        bool followsListenerPause = true;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    void TargetGains(const Voice& v, float& left, float& right) const;
    void MixVoice(Voice& v, float* out, int frames);
    void AdvanceVoice(Voice& v, int frames);
    static bool WrapOrStop(Voice& v, double& pos, int clipFrames);
    static void EndIfFinished(Voice& v, double& pos, int clipFrames);
    void Limit(float* out, int frames);

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::vector<std::uint32_t> _free;  // indices of released slots
    float _masterVolume = 1.f;
    float _appliedMaster = 1.f;
    bool _listenerPaused = false;
    float _limiterEnvelope = 0.f;
};

}  // namespace engine
