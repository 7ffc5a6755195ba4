// Mixing cost of a busy battle: 64 voices (mono and stereo, looping, at assorted pitches and pans) for one
// second of audio, in the audio callback's block size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/sound/Mixer.h"

namespace {

std::shared_ptr<const engine::AudioClip> Tone(int channels, float hz, double seconds) {
    const int frames = static_cast<int>(seconds * engine::AudioClip::kSampleRate);
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            s[f * channels + c] = 0.3f * std::sin(6.2831853f * hz * (c + 1) * f / 48000.f);
    }
    return engine::AudioClip::FromSamples(std::move(s), channels, engine::AudioClip::kSampleRate);
}

void BM_Mix64VoicesOneSecond(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    constexpr int kBlock = 512;
    engine::Mixer mixer;
    const auto mono = Tone(1, 220.f, 0.7), stereo = Tone(2, 330.f, 1.3);
    for (int i = 0; i < voices; ++i) {
        const auto v = mixer.CreateVoice();
        mixer.SetClip(v, i % 4 == 0 ? stereo : mono);
        mixer.SetLoop(v, true);
        mixer.SetPitch(v, 0.6f + 0.03f * i);
        mixer.SetPan(v, -1.f + 2.f * i / voices);
        mixer.SetVolume(v, 0.5f);
        mixer.Play(v);
    }
    std::vector<float> out(2 * kBlock);
    double busy = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < engine::Mixer::kSampleRate; done += kBlock) {
            mixer.Mix(out.data(), kBlock);
            benchmark::DoNotOptimize(out.data());
        }
        busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Seconds spent per second of audio: 0.01 means mixing takes 1% of the audio thread's time.
    state.counters["share_of_realtime"] = busy / static_cast<double>(state.iterations());
    state.counters["voices"] = voices;
}
BENCHMARK(BM_Mix64VoicesOneSecond)->Arg(64)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
