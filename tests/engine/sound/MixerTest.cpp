/*
 * Renders short blocks of a Mixer into a plain buffer and compares the samples, or a voice's
 * reported time, with values worked out by hand. The output is interleaved stereo: frame f sits at
 * out[2 * f] for the left and out[2 * f + 1] for the right. Constant clips show gain and length,
 * while ramp clips show which frame was read. A voice moves only when its mixer mixes or advances,
 * so successive blocks from one mixer continue where the last ended, and the order of setters and
 * blocks matters.
 */
#include "engine/sound/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// The cosine and sine of 45 degrees, which is each side's gain at centre pan. A voice at volume
// 0.5 therefore gives about 0.354 on both sides.
constexpr float kInvSqrt2 = 0.70710678f;

// The vector holds frames times channels samples, so a stereo clip of 480 frames has 960. Keep the
// value non-zero where SoundingFrames is used, since it tells sound from silence by comparing with
// zero.
std::shared_ptr<const AudioClip> Constant(int frames, float value, int channels = 1) {
    return AudioClip::FromSamples(std::vector<float>(std::size_t(frames) * channels, value), channels,
                                  AudioClip::kSampleRate);
}

// 0, 1/N, 2/N ... scaled: each frame's value names its position.
std::shared_ptr<const AudioClip> Ramp(int frames, float scale) {
    // The ramp stops just short of scale: Ramp(1000, 0.5f) ends at 0.4995. Its first frame is 0,
    // so SoundingFrames would take that frame for silence.
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = scale * float(i) / float(frames);
    return AudioClip::FromSamples(std::move(s), 1, AudioClip::kSampleRate);
}

std::vector<float> Mix(Mixer& mixer, int frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// Counts the frames where either side differs from exactly zero, wherever they lie in the buffer.
// A hard-panned voice still counts, because one side is enough.
int SoundingFrames(const std::vector<float>& out) {
    int n = 0;
    for (std::size_t f = 0; f < out.size() / 2; ++f) n += (out[2 * f] != 0.f || out[2 * f + 1] != 0.f);
    return n;
}

// The voice is already playing on return, but none of its clip is consumed until the next mix.
// Tests can therefore still set pan, pitch or loop afterwards and have them hold from the first
// frame.
VoiceHandle Start(Mixer& mixer, std::shared_ptr<const AudioClip> clip, float volume = 0.5f) {
    VoiceHandle v = mixer.CreateVoice();
    mixer.SetClip(v, std::move(clip));
    mixer.SetVolume(v, volume);
    mixer.Play(v);
    return v;
}

struct PitchCase {
    float pitch;
    // Clip length divided by pitch: 4800 / 1.5 = 3200.
    int expectedFrames;
};
TEST(Mixer, PitchResamplesTheClipsDuration) {
    constexpr PitchCase kCases[] = {{1.f, 4800}, {2.f, 2400}, {0.5f, 9600}, {1.5f, 3200}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pitch);
        Mixer mixer;
        VoiceHandle v = mixer.CreateVoice();
        mixer.SetClip(v, Constant(4800, 1.f));
        mixer.SetVolume(v, 0.5f);
        mixer.SetPitch(v, c.pitch);
        mixer.Play(v);
        // Longer than the slowest case, which needs 9600 frames, so each voice reaches its end
        // inside this one block and must report that it stopped.
        const auto out = Mix(mixer, 12000);
        EXPECT_NEAR(SoundingFrames(out), c.expectedFrames, 1);
        EXPECT_FALSE(mixer.IsPlaying(v));
    }
}

TEST(Mixer, PitchTwoReadsEveryOtherFrame) {
    Mixer mixer;
    // Volume 1 and hard left pass the clip to the left side at full gain, so the samples can be
    // read as positions. At pitch 2, output frame 10 reads clip frame 20, which holds 0.5 * 20 /
    // 1000 = 0.01.
    VoiceHandle v = Start(mixer, Ramp(1000, 0.5f), 1.f);
    mixer.SetPan(v, -1.f);
    mixer.SetPitch(v, 2.f);
    const auto out = Mix(mixer, 100);
    for (int f = 0; f < 100; ++f) EXPECT_NEAR(out[2 * f], 0.5f * 2 * f / 1000.f, 1e-5f) << f;
}

struct PanCase {
    float pan;
    float left;
    float right;
};
TEST(Mixer, MonoPanFollowsTheEqualPowerLaw) {
    constexpr float v = 0.5f;
    // Pan from -1 to 1 maps to an angle from 0 to 90 degrees, with cosine for the left and sine
    // for the right. Pan -0.5 gives 22.5 degrees, so about 0.462 left and 0.191 right.
    const PanCase kCases[] = {
        {-1.f, v, 0.f},
        {0.f, v * kInvSqrt2, v * kInvSqrt2},
        {1.f, 0.f, v},
        {-0.5f, v * std::cos(0.25f * 1.5707963f), v * std::sin(0.25f * 1.5707963f)},
        {0.5f, v * std::cos(0.75f * 1.5707963f), v * std::sin(0.75f * 1.5707963f)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pan);
        Mixer mixer;
        VoiceHandle voice = mixer.CreateVoice();
        mixer.SetClip(voice, Constant(480, 1.f));
        mixer.SetVolume(voice, v);
        mixer.SetPan(voice, c.pan);
        mixer.Play(voice);
        const auto out = Mix(mixer, 64);
        EXPECT_NEAR(out[0], c.left, 1e-5f);
        EXPECT_NEAR(out[1], c.right, 1e-5f);
        EXPECT_NEAR(out[0] * out[0] + out[1] * out[1], v * v, 1e-5f);  // power is the same everywhere
        if (c.pan == -1.f) {
            EXPECT_EQ(out[1], 0.f);  // hard left puts nothing right, not just a little
        }
        if (c.pan == 1.f) {
            EXPECT_EQ(out[0], 0.f);
        }
    }
}

TEST(Mixer, StereoClipPanIsABalance) {
    Mixer mixer;
    // The mono law would bring a centred voice down to 0.707 a side; a stereo clip has to keep its
    // recorded 0.5.
    VoiceHandle voice = Start(mixer, Constant(480, 0.5f, 2), 1.f);
    auto out = Mix(mixer, 8);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);  // centred: both sides as recorded
    EXPECT_NEAR(out[1], 0.5f, 1e-6f);
    // The three blocks use 8 + 256 + 8 = 272 of the clip's 480 frames, so silence on the right
    // comes from the pan and not from the clip ending.
    mixer.SetPan(voice, -1.f);
    Mix(mixer, 256);  // past the pan glide
    out = Mix(mixer, 8);
    EXPECT_NEAR(out[0], 0.5f, 1e-6f);
    EXPECT_NEAR(out[1], 0.f, 1e-6f);
}

TEST(Mixer, PanChangeGlidesInsteadOfJumping) {
    Mixer mixer;
    VoiceHandle voice = Start(mixer, Constant(48000, 1.f), 0.5f);
    mixer.SetPan(voice, -1.f);
    // Lets the voice settle at hard left first, so the next block holds one full sweep from left
    // to right.
    Mix(mixer, 512);
    mixer.SetPan(voice, 1.f);
    const auto out = Mix(mixer, 512);
    float maxStep = 0.f;
    // An immediate switch would show as a single step of 0.5 on the left. With steps under 0.01
    // the fall must spread over more than 50 frames, yet be complete by frame 511.
    for (int f = 1; f < 512; ++f) maxStep = std::max(maxStep, std::fabs(out[2 * f] - out[2 * f - 2]));
    EXPECT_LT(maxStep, 0.01f);
    EXPECT_NEAR(out[2 * 511], 0.f, 1e-6f);
    EXPECT_NEAR(out[2 * 511 + 1], 0.5f, 1e-6f);
}

TEST(Mixer, LoopWrapsToTheStartAndKeepsPlaying) {
    constexpr int kFrames = 1000;
    Mixer mixer;
    VoiceHandle v = Start(mixer, Ramp(kFrames, 0.5f), 1.f);
    mixer.SetLoop(v, true);
    mixer.SetPan(v, -1.f);
    // 2500 frames cover the clip twice and half of a third pass, so the wraps fall at frames 1000
    // and 2000 and the position ends at 500.
    const auto out = Mix(mixer, 2500);
    for (int f = 0; f < 500; ++f) {
        ASSERT_NEAR(out[2 * (kFrames + f)], out[2 * f], 1e-6f) << f;
        ASSERT_NEAR(out[2 * (2 * kFrames + f)], out[2 * f], 1e-6f) << f;
    }
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Time(v), 500.0 / AudioClip::kSampleRate, 1e-9);
}

TEST(Mixer, LoopWrapsAcrossBuffersAtFractionalPitch) {
    Mixer mixer;
    VoiceHandle v = Start(mixer, Constant(300, 1.f), 0.5f);
    mixer.SetLoop(v, true);
    mixer.SetPitch(v, 1.7f);
    // Each block consumes 97 * 1.7 = 164.9 clip frames, so the wraps land at changing offsets
    // within a block and at fractional positions. Fifty blocks pass the 300-frame loop point 27
    // times.
    for (int i = 0; i < 50; ++i) {
        const auto out = Mix(mixer, 97);
        ASSERT_EQ(SoundingFrames(out), 97);  // no gap at any wrap
    }
    EXPECT_TRUE(mixer.IsPlaying(v));
}

struct EndCase {
    int clipFrames;
    int firstBuffer;  // frames mixed before the rest
};
TEST(Mixer, VoiceStopsByItselfAtTheClipsEnd) {
    // The end falls inside the first block, exactly on its edge, or one frame after it; the last
    // case is a clip of a single frame.
    constexpr EndCase kCases[] = {{1000, 4096}, {1000, 1000}, {1000, 999}, {1, 64}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.firstBuffer);
        Mixer mixer;
        VoiceHandle v = Start(mixer, Constant(c.clipFrames, 1.f));
        auto out = Mix(mixer, c.firstBuffer);
        out.resize(0);
        auto rest = Mix(mixer, 64);
        // With {1000, 999} the first block accounts for 999 frames, so the second must sound
        // exactly one. With {1000, 1000} the second must be silent.
        const int heard = std::min(c.firstBuffer, c.clipFrames) + SoundingFrames(rest);
        EXPECT_EQ(heard, c.clipFrames);
        EXPECT_FALSE(mixer.IsPlaying(v));
        EXPECT_EQ(mixer.Time(v), 0.0);  // rewound, ready to play again
        EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    }
}

// A device nobody hears only advances the voices: each must be where mixing would have left it, to the
// sample, ends and wraps at fractional pitches included, so sounds finish on the same frame either way.
TEST(Mixer, AdvanceMovesVoicesExactlyAsMixing) {
    struct Voice {
        int clipFrames;
        int channels;
        float pitch;
        bool loop;
    };
    constexpr Voice kVoices[] = {{1000, 1, 1.f, false},  {997, 2, 1.37f, false}, {300, 1, 1.7f, true},
                                 {4801, 2, 0.61f, true}, {1, 1, 1.f, true},      {2500, 1, 0.93f, false}};
    Mixer mixed, advanced;
    std::vector<VoiceHandle> a, b;
    for (const Voice& c : kVoices) {
        // Both mixers get the same voices in the same order, so a[i] and b[i] are the same case
        // and can be compared by index.
        for (auto [mixer, handles] : {std::pair{&mixed, &a}, std::pair{&advanced, &b}}) {
            VoiceHandle v = Start(*mixer, Constant(c.clipFrames, 0.2f, c.channels));
            mixer->SetPitch(v, c.pitch);
            mixer->SetLoop(v, c.loop);
            handles->push_back(v);
        }
    }
    // The blocks add up to 5103 frames. The one-shot voices end after about 728, 1000 and 2688
    // frames, each in the middle of a block, while the loops keep wrapping.
    for (int block : {800, 97, 1024, 1, 800, 333, 1024, 1024}) {
        SCOPED_TRACE(block);
        (void)Mix(mixed, block);
        advanced.Advance(block);
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(advanced.IsPlaying(b[i]), mixed.IsPlaying(a[i]));
            EXPECT_EQ(advanced.Time(b[i]), mixed.Time(a[i]));  // bit for bit
        }
    }
    EXPECT_EQ(advanced.ActiveVoiceCount(), mixed.ActiveVoiceCount());
    EXPECT_EQ(mixed.ActiveVoiceCount(), 3);  // the looping ones
}

TEST(Mixer, SixtyFourLoudVoicesStayInsideTheCeiling) {
    Mixer mixer;
    for (int i = 0; i < 64; ++i) {
        std::vector<float> s(48000);
        const float hz = 55.f * (1.f + i * 0.37f);
        for (int f = 0; f < 48000; ++f) s[f] = std::sin(6.2831853f * hz * f / 48000.f + i);
        VoiceHandle v = Start(mixer, AudioClip::FromSamples(std::move(s), 1, 48000), 1.f);
        // Pan cycles through left, centre and right, which puts 22 voices hard left and 21 in the
        // centre. Unlimited, the left side could reach about 22 + 21 * 0.707 = 36.8.
        mixer.SetPan(v, (i % 3) - 1.f);
    }
    mixer.SetMasterVolume(1.f);
    float peak = 0.f;
    // 100 blocks of 480 frames play the one-second clips to their last frame.
    for (int block = 0; block < 100; ++block) {
        for (float s : Mix(mixer, 480)) peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.8f);  // limited, not muted
}

TEST(Mixer, LimiterLeavesQuietMixesUntouched) {
    Mixer mixer;
    VoiceHandle a = Start(mixer, Constant(4800, 1.f), 0.3f);
    VoiceHandle b = Start(mixer, Constant(4800, 1.f), 0.4f);
    mixer.SetPan(a, -1.f);
    mixer.SetPan(b, -1.f);
    // Both voices are hard left at full gain, so 0.3 + 0.4 must arrive as 0.7. The tight tolerance
    // would show even a slight gain reduction.
    const auto out = Mix(mixer, 256);
    EXPECT_NEAR(out[2 * 255], 0.7f, 1e-6f);  // a plain sum below the knee
}

TEST(Mixer, PauseKeepsThePositionStopRewinds) {
    Mixer mixer;
    VoiceHandle v = Start(mixer, Constant(48000, 1.f));
    // 4800 frames at 48000 a second are 0.1 s, the time expected to survive the silent block mixed
    // during the pause.
    Mix(mixer, 4800);
    mixer.Pause(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(SoundingFrames(Mix(mixer, 480)), 0);
    EXPECT_NEAR(mixer.Time(v), 0.1, 1e-9);
    mixer.UnPause(v);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Mix(mixer, 4800);
    EXPECT_NEAR(mixer.Time(v), 0.2, 1e-9);
    mixer.Stop(v);
    EXPECT_EQ(mixer.Time(v), 0.0);
    mixer.SetTime(v, 0.5);
    mixer.Play(v);  // from a stop: plays from where SetTime put it
    Mix(mixer, 480);
    EXPECT_NEAR(mixer.Time(v), 0.51, 1e-9);
    mixer.Play(v);  // while playing: from the start
    EXPECT_EQ(mixer.Time(v), 0.0);
}

TEST(Mixer, ListenerPauseHoldsOnlyTheVoicesThatFollowIt) {
    Mixer mixer;
    VoiceHandle follower = Start(mixer, Constant(48000, 1.f), 0.2f);
    VoiceHandle ignorer = Start(mixer, Constant(48000, 1.f), 0.2f);
    // Opposite pans give each voice a channel of its own, so one block shows the follower silent
    // and the other voice sounding.
    mixer.SetPan(follower, -1.f);
    mixer.SetPan(ignorer, 1.f);
    mixer.SetFollowsListenerPause(ignorer, false);
    mixer.SetListenerPaused(true);
    const auto out = Mix(mixer, 480);
    EXPECT_EQ(out[2 * 100], 0.f);
    EXPECT_NEAR(out[2 * 100 + 1], 0.2f, 1e-6f);
    EXPECT_EQ(mixer.Time(follower), 0.0);
    EXPECT_TRUE(mixer.IsPlaying(follower));  // held, not stopped
    mixer.SetListenerPaused(false);
    Mix(mixer, 480);
    // Only this block counts: 480 / 48000 = 0.01. Had the held block moved the voice too, the time
    // would be 0.02.
    EXPECT_NEAR(mixer.Time(follower), 0.01, 1e-9);
}

TEST(Mixer, MasterVolumeScalesTheMix) {
    Mixer mixer;
    VoiceHandle v = Start(mixer, Constant(48000, 1.f), 0.5f);
    mixer.SetPan(v, -1.f);
    mixer.SetMasterVolume(0.5f);
    const auto out = Mix(mixer, 512);
    EXPECT_NEAR(out[2 * 511], 0.25f, 1e-6f);
}

TEST(Mixer, ReleasedHandleCannotTouchTheSlotsNextOwner) {
    // With room for a single voice, the next one has to take over the released slot.
    Mixer mixer(1);
    VoiceHandle old = mixer.CreateVoice();
    mixer.ReleaseVoice(old);
    VoiceHandle fresh = Start(mixer, Constant(4800, 1.f));
    // The stale calls below prove something only if both handles name the same slot, hence an
    // assertion and not an expectation.
    ASSERT_EQ(fresh.index, old.index);
    mixer.Stop(old);
    mixer.SetVolume(old, 0.f);
    EXPECT_TRUE(mixer.IsPlaying(fresh));
    EXPECT_FALSE(mixer.IsAlive(old));
    EXPECT_FALSE(mixer.CreateVoice().IsValid());  // full: an invalid handle, and calls on it do nothing
    mixer.Play(VoiceHandle{});
}

TEST(Mixer, ChangingTheClipStopsAndRewinds) {
    Mixer mixer;
    VoiceHandle v = Start(mixer, Constant(48000, 1.f));
    Mix(mixer, 480);
    // The new clip has 100 frames while the voice stood at 480, so a kept position would lie
    // beyond its end.
    mixer.SetClip(v, Constant(100, 1.f));
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Time(v), 0.0);
}

}  // namespace
}  // namespace engine
