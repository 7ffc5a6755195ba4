/*
 * Sums a pool of voices into stereo blocks and keeps the result under a ceiling. Callers reach a
 * voice through a handle that Find checks; the setters store state under one mutex, and Mix holds
 * the same mutex for a block while it adds the voices, glides the master volume and runs the
 * limiter last. Advance moves the same state on without producing samples. The private helpers
 * take no lock: their caller must already hold the mutex, which is not recursive.
 */
#include "engine/sound/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kRampFrames = 256;  // volume and pan changes glide over ~5 ms instead of clicking
constexpr float kLimiterKnee = 0.8f;
constexpr float kHalfPi = 1.57079632679f;

// Smooth curve from the knee to the ceiling: level above the knee is squeezed by tanh, so the output
// approaches the ceiling but never reaches it.
float LimitedLevel(float level) {
    // The curve leaves the knee with slope 1, so there is no corner in it. A level of 1.0 gives
    // 0.8 + 0.18 * tanh(0.2 / 0.18), about 0.945.
    if (level <= kLimiterKnee) return level;
    const float room = Mixer::kLimiterCeiling - kLimiterKnee;
    return kLimiterKnee + room * std::tanh((level - kLimiterKnee) / room);
}

}  // namespace

Mixer::Mixer(int capacity) {
    // A capacity of zero or less still yields one slot.
    _voices.resize(static_cast<std::size_t>(std::max(1, capacity)));
    // The free list can never outgrow the slot count, so with this reserve no later push_back
    // allocates.
    _free.reserve(_voices.size());
    // Filled from the highest index down, so that pop_back hands out slot 0 first.
    for (std::size_t i = _voices.size(); i-- > 0;) _free.push_back(static_cast<std::uint32_t>(i));
}

// Resolves a handle to its slot; the pointer is only good while the mutex is held. A released slot
// keeps its generation until it is reused, so `alive` has to be tested as well as the counter.
Mixer::Voice* Mixer::Find(VoiceHandle voice) {
    if (!voice.IsValid() || voice.index >= _voices.size()) return nullptr;
    Voice& v = _voices[voice.index];
    return v.alive && v.generation == voice.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const { return const_cast<Mixer*>(this)->Find(voice); }

VoiceHandle Mixer::CreateVoice() {
    std::lock_guard lock(_mutex);
    if (_free.empty()) {
        LogTo(LogLevel::Warning, "engine",
              "Mixer: all " + std::to_string(_voices.size()) + " voices are in use");
        return {};
    }
    const std::uint32_t index = _free.back();
    _free.pop_back();
    Voice& v = _voices[index];
    // Generation 0 means "no voice", so the counter skips it when it wraps: 4294967295 is followed
    // by 1. It is worked out before the reset below, which would zero it.
    const std::uint32_t generation = v.generation + 1 == 0 ? 1 : v.generation + 1;
    v = Voice{};
    v.generation = generation;
    v.alive = true;
    return {index, generation};
}

void Mixer::ReleaseVoice(VoiceHandle voice) {
    std::shared_ptr<const AudioClip> dropped;  // freed after the lock, on this thread
    std::lock_guard lock(_mutex);
    // A stale or repeated release finds nothing here. Pushing an index twice would later give two
    // owners the same slot.
    if (Voice* v = Find(voice)) {
        dropped = std::move(v->clip);
        v->alive = false;
        v->playing = false;
        _free.push_back(voice.index);
    }
}

bool Mixer::IsAlive(VoiceHandle voice) const {
    std::lock_guard lock(_mutex);
    return Find(voice) != nullptr;
}

// Rewinds even when the same clip is set again. A null clip is accepted and leaves a voice that
// Play ignores.
void Mixer::SetClip(VoiceHandle voice, std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) {
        std::swap(v->clip, clip);  // the old clip dies with `clip`, outside the audio thread
        v->playing = false;
        v->paused = false;
        v->position = 0.0;
    }
}

void Mixer::SetVolume(VoiceHandle voice, float volume) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) v->volume = std::max(0.f, volume);
}

void Mixer::SetPitch(VoiceHandle voice, float pitch) {
    std::lock_guard lock(_mutex);
    // At pitch 0 the position stands still while the voice still counts as playing. Negative rates
    // are ruled out because WrapOrStop only looks at the clip's far end.
    if (Voice* v = Find(voice)) v->pitch = std::clamp(pitch, 0.f, 16.f);
}

void Mixer::SetPan(VoiceHandle voice, float pan) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) v->pan = std::clamp(pan, -1.f, 1.f);
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) v->loop = loop;
}

void Mixer::SetFollowsListenerPause(VoiceHandle voice, bool follows) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) v->followsListenerPause = follows;
}

void Mixer::Play(VoiceHandle voice) {
    std::lock_guard lock(_mutex);
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    // Only a fully stopped voice keeps its position, which is how a SetTime made before Play takes
    // effect.
    if (v->playing || v->paused) v->position = 0.0;
    v->playing = true;
    v->paused = false;
    // Makes the next block start at the target gains instead of gliding from those of the previous
    // sound.
    v->gainsPrimed = false;
}

void Mixer::Stop(VoiceHandle voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = Find(voice)) {
        v->playing = false;
        v->paused = false;
        v->position = 0.0;
    }
}

void Mixer::Pause(VoiceHandle voice) {
    std::lock_guard lock(_mutex);
    Voice* v = Find(voice);
    // Only a playing voice can become paused, so UnPause cannot start one that was stopped.
    // `playing` and `paused` are never both true.
    if (v && v->playing) {
        v->playing = false;
        v->paused = true;
    }
}

void Mixer::UnPause(VoiceHandle voice) {
    std::lock_guard lock(_mutex);
    Voice* v = Find(voice);
    // The gains stay primed, so a volume changed during the pause is glided to on resuming.
    if (v && v->paused) {
        v->paused = false;
        v->playing = true;
    }
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
    std::lock_guard lock(_mutex);
    const Voice* v = Find(voice);
    // Stays true while the listener pause holds the voice, since that pause does not touch this
    // flag.
    return v && v->playing;
}

bool Mixer::IsPaused(VoiceHandle voice) const {
    std::lock_guard lock(_mutex);
    const Voice* v = Find(voice);
    return v && v->paused;
}

double Mixer::Time(VoiceHandle voice) const {
    std::lock_guard lock(_mutex);
    const Voice* v = Find(voice);
    // The position counts clip frames, so pitch plays no part: frame 24000 of a 48000 Hz clip is
    // 0.5 s.
    return v && v->clip ? v->position / v->clip->sampleRate() : 0.0;
}

void Mixer::SetTime(VoiceHandle voice, double seconds) {
    std::lock_guard lock(_mutex);
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    const double frames = v->clip->frames();
    // The end itself is allowed: on the next block a one-shot stops there and a loop wraps to 0.
    v->position = std::clamp(seconds * v->clip->sampleRate(), 0.0, frames);
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(_mutex);
    _masterVolume = std::max(0.f, volume);
}

float Mixer::MasterVolume() const {
    std::lock_guard lock(_mutex);
    return _masterVolume;
}

void Mixer::SetListenerPaused(bool paused) {
    std::lock_guard lock(_mutex);
    _listenerPaused = paused;
}

bool Mixer::ListenerPaused() const {
    std::lock_guard lock(_mutex);
    return _listenerPaused;
}

int Mixer::ActiveVoiceCount() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.alive && v.playing; }));
}

// Needs a voice with a clip, as the channel count picks the pan law.
void Mixer::TargetGains(const Voice& v, float& left, float& right) const {
    // Both sides as sines of a quarter turn: exactly 0 at the far end (cos(pi/2) in float is not).
    if (v.clip->channels() == 1) {
        // Equal power: left² + right² stays 1 across the field.
        left = std::sin((1.f - v.pan) * 0.5f * kHalfPi) * v.volume;
        // Centred, both sides are sin(pi/4), about 0.707, and the squares add up to 1; at pan +1
        // the left is 0 and the right is 1.
        right = std::sin((1.f + v.pan) * 0.5f * kHalfPi) * v.volume;
    } else {
        // A stereo clip already carries its image: pan moves the balance, fading out the far side.
        left = (v.pan > 0.f ? std::sin((1.f - v.pan) * kHalfPi) : 1.f) * v.volume;
        // Centred, both sides keep full volume. At pan 0.5 the left falls to about 0.707 and the
        // right stays at 1.
        right = (v.pan < 0.f ? std::sin((1.f + v.pan) * kHalfPi) : 1.f) * v.volume;
    }
}

// Past the clip's end a loop wraps round and anything else stops at its start: false when the voice stopped.
bool Mixer::WrapOrStop(Voice& v, double& pos, int clipFrames) {
    if (pos < clipFrames) return true;
    // An empty clip stops even when looping, since fmod by zero below would turn the position into
    // NaN.
    if (!v.loop || clipFrames == 0) {
        v.playing = false;
        pos = 0.0;
        return false;
    }
    // One step may jump over a short clip more than once: position 250.5 in a 100-frame loop
    // becomes 50.5. Keeping the fraction keeps the loop in time.
    pos = std::fmod(pos, double(clipFrames));
    return true;
}

// A one-shot that ended exactly on a buffer's last frame stops there.
void Mixer::EndIfFinished(Voice& v, double& pos, int clipFrames) {
    // Without this the voice would report itself as playing until the next block. A loop may stay
    // past its end here, because WrapOrStop brings it back before the next read.
    if (v.playing && pos >= clipFrames && !v.loop) {
        v.playing = false;
        pos = 0.0;
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int clipFrames = clip.frames();
    const float* data = clip.data();
    const bool stereo = clip.channels() == 2;
    // Clip frames per output frame, which resamples and applies pitch in one go: a 24000 Hz clip
    // at pitch 1 steps by 0.5, at pitch 2 by 1.
    const double step = double(v.pitch) * clip.sampleRate() / kSampleRate;

    float targetL, targetR;
    TargetGains(v, targetL, targetR);
    if (!v.gainsPrimed) {
        v.gainL = targetL;
        v.gainR = targetR;
        v.gainsPrimed = true;
    }
    // A block shorter than the ramp completes the glide within itself. Mix and Advance turn away
    // zero frames, so the divisions below are sound.
    const int ramp = std::min(frames, kRampFrames);
    const float dL = (targetL - v.gainL) / float(ramp);
    const float dR = (targetR - v.gainR) / float(ramp);
    float gL = v.gainL, gR = v.gainR;

    double pos = v.position;
    for (int f = 0; f < frames; ++f) {
        if (!WrapOrStop(v, pos, clipFrames)) break;
        const int i0 = static_cast<int>(pos);
        int i1 = i0 + 1;
        // The last frame has no right-hand neighbour: a loop blends into its first frame, a
        // one-shot holds its last, and neither reads past the data.
        if (i1 >= clipFrames) i1 = v.loop ? 0 : i0;
        // Weight of the second frame: position 10.25 takes 0.75 of frame 10 and 0.25 of frame 11.
        const float t = static_cast<float>(pos - i0);
        if (f < ramp) {
            gL += dL;
            gR += dR;
        }
        if (stereo) {
            const float l = data[2 * i0] + (data[2 * i1] - data[2 * i0]) * t;
            const float r = data[2 * i0 + 1] + (data[2 * i1 + 1] - data[2 * i0 + 1]) * t;
            out[2 * f] += l * gL;
            out[2 * f + 1] += r * gR;
        } else {
            const float s = data[i0] + (data[i1] - data[i0]) * t;
            out[2 * f] += s * gL;
            out[2 * f + 1] += s * gR;
        }
        pos += step;
    }
    EndIfFinished(v, pos, clipFrames);
    v.position = pos;
    // Stores the exact targets, not the summed gL and gR, so rounding from the ramp does not build
    // up over blocks.
    v.gainL = targetL;
    v.gainR = targetR;
}

void Mixer::Limit(float* out, int frames) {
    // Peak follower with instant attack and a ~80 ms release; the gain maps the followed peak onto the
    // soft curve, so the sum stays inside the ceiling without squaring off the wave.
    static const float release = std::exp(-1.f / (0.08f * kSampleRate));
    // Carried from block to block, so a release runs on across buffer boundaries.
    float env = _limiterEnvelope;
    for (int f = 0; f < frames; ++f) {
        const float peak = std::max(std::fabs(out[2 * f]), std::fabs(out[2 * f + 1]));
        env = std::max(peak, env * release);
        if (env > kLimiterKnee) {
            // Both channels share one gain, which keeps the stereo image in place. While the
            // envelope is at 1.0 the gain is about 0.945, so a quieter 0.5 comes out near 0.47.
            const float gain = LimitedLevel(env) / env;
            out[2 * f] *= gain;
            out[2 * f + 1] *= gain;
        }
    }
    _limiterEnvelope = env;
}

// MixVoice's position steps and nothing else: the same additions in the same order, so a voice ends on
// the frame it would have ended on when mixed.
void Mixer::AdvanceVoice(Voice& v, int frames) {
    const AudioClip& clip = *v.clip;
    const int clipFrames = clip.frames();
    const double step = double(v.pitch) * clip.sampleRate() / kSampleRate;
    // Leaves the gains as a mixed block would, so a later MixVoice has no old change to glide
    // through.
    TargetGains(v, v.gainL, v.gainR);
    v.gainsPrimed = true;
    double pos = v.position;
    for (int f = 0; f < frames; ++f) {
        if (!WrapOrStop(v, pos, clipFrames)) break;
        pos += step;
    }
    EndIfFinished(v, pos, clipFrames);
    v.position = pos;
}

void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (!v.alive || !v.playing || !v.clip) continue;
        if (_listenerPaused && v.followsListenerPause) continue;
        AdvanceVoice(v, frames);
    }
    _appliedMaster = _masterVolume;
}

void Mixer::Mix(float* interleavedStereo, int frames) {
    if (frames <= 0) return;
    // The voices add to the buffer, so it must start at zero; with nothing playing, this is the
    // silence that goes out.
    std::memset(interleavedStereo, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        if (!v.alive || !v.playing || !v.clip) continue;
        // Skipped with its flags and position untouched, so it resumes where it stood.
        if (_listenerPaused && v.followsListenerPause) continue;
        MixVoice(v, interleavedStereo, frames);
    }
    const int ramp = std::min(frames, kRampFrames);
    // From 0.5 to 1 in a 512-frame block, the master rises by 0.5 / 256 per frame and holds for
    // the second half.
    const float dm = (_masterVolume - _appliedMaster) / float(ramp);
    float master = _appliedMaster;
    for (int f = 0; f < frames; ++f) {
        if (f < ramp) master += dm;
        interleavedStereo[2 * f] *= master;
        interleavedStereo[2 * f + 1] *= master;
    }
    _appliedMaster = _masterVolume;
    // Runs after the master volume, which has no upper bound, so that the ceiling applies to what
    // leaves the mixer.
    Limit(interleavedStereo, frames);
}

}  // namespace engine
