/*
 * Turns a JSON recipe into finished samples. The constructor checks the recipe and fixes the frame
 * count; Render then clears the two sum buffers, has RenderLayer mix each layer into them, runs
 * the master effects and scales the result to its peak. Within a layer, Instances decides when and
 * how strongly it sounds, Source makes the raw signal, and envelope, filters and drive follow in
 * that order. Random draws come from the recipe's seed, so their order is part of the sound. The
 * cyclic flag passed down from RenderLayer marks a layer that must repeat exactly once per loop.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Dsp.h"

namespace sfxgen {
namespace {

using nlohmann::json;

// Lenient by design of the lookup: a missing key, a value of another type, or a `j` that is not an
// object all give the fallback without an error.
double Num(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

FilterType ParseFilterType(const std::string& name) {
    if (name == "lowpass") return FilterType::LowPass;
    if (name == "highpass") return FilterType::HighPass;
    if (name == "bandpass") return FilterType::BandPass;
    if (name == "peak") return FilterType::Peak;
    if (name == "lowpass1") return FilterType::LowPass1;
    if (name == "highpass1") return FilterType::HighPass1;
    throw std::runtime_error("unknown filter type '" + name + "'");
}

// A value that moves from `from` to `to`: an exponential approach with time constant `sweep` when given,
// else an exponential glide over the whole length.
double Glide(double from, double to, double t, double length, double sweep) {
    if (to == from) return from;
    // Ignores `length` and never quite arrives: about 37% of the distance is left after one
    // `sweep`, 5% after three.
    if (sweep > 0) return to + (from - to) * std::exp(-t / sweep);
    // Clamping holds the end value once `length` has passed, as during a release tail. The floor
    // on `length` avoids a division by zero.
    const double k = std::clamp(t / std::max(length, 1e-6), 0.0, 1.0);
    // Equal times give equal ratios, so 400 to 100 Hz passes 200 Hz halfway. That needs both ends
    // above zero; otherwise, as with an FM index falling to 0, the straight line below is used.
    if (from > 0 && to > 0) return from * std::pow(to / from, k);
    return from + (to - from) * k;
}

constexpr double kMinRelease = 0.003;  // even a "stop dead" envelope lets go over 3 ms, or it clicks

// Attack, decay to sustain, hold until the gate closes at `gate`, then release.
double Adsr(const json& env, double t, double gate) {
    const double a = Num(env, "attack", 0.001), d = Num(env, "decay", 0.0), s = Num(env, "sustain", 1.0);
    const double r = std::max(kMinRelease, Num(env, "release", kMinRelease));
    auto level = [&](double u) {
        // An attack of 0 never enters this branch for u >= 0, so there is no division by zero.
        if (u < a) return u / a;
        if (d <= 0) return s;
        return s + (1.0 - s) * std::exp(-(u - a) * 4.6 / d);  // 1% of the way left after `decay`
    };
    if (t < gate) return level(t);
    // The release falls in a straight line from wherever the envelope stood when the gate closed.
    // With an attack of 0.1 s and a gate of 0.05 s it starts from 0.5, not from the sustain level,
    // so there is no jump.
    return level(gate) * std::max(0.0, 1.0 - (t - gate) / r);
}

double Wave(const std::string& wave, double phase, double dt) {
    if (wave == "sine") return std::sin(2 * kPi * phase);
    // The ramp drops from 1 to -1 at the wrap; subtracting the correction puts the sample at phase
    // 0 on 0, the middle of the step.
    if (wave == "saw") return 2 * phase - 1 - PolyBlep(phase, dt);
    if (wave == "square") {
        double v = phase < 0.5 ? 1.0 : -1.0;
        // A square has two edges: this corrects the rise at phase 0, and the next line the fall at
        // 0.5 by shifting the phase half a cycle.
        v += PolyBlep(phase, dt);
        v -= PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
        return v;
    }
    // Runs from -1 at phase 0 to 1 at 0.5 and back. It has corners but no jumps, so no step
    // correction is applied.
    if (wave == "triangle") return 1.0 - 4.0 * std::fabs(phase - 0.5);
    throw std::runtime_error("unknown wave '" + wave + "'");
}

}  // namespace

Synth::Synth(const json& recipe) : _recipe(recipe) {
    _bpm = Num(recipe, "bpm", 120.0);
    // Bars take precedence over `duration`: 2 bars of 4 beats at 120 bpm last 2 * 4 * 60 / 120 = 4
    // s.
    if (recipe.contains("bars")) {
        _duration = Num(recipe, "bars", 1) * Num(recipe, "beatsPerBar", 4) * 60.0 / _bpm;
    } else {
        _duration = Num(recipe, "duration", 1.0);
    }
    if (_duration <= 0 || _duration > 60) throw std::runtime_error("duration out of range");
    _channels = static_cast<int>(Num(recipe, "channels", 1));
    if (_channels != 1 && _channels != 2) throw std::runtime_error("channels must be 1 or 2");
    _loop = recipe.value("loop", false);
    _seed = static_cast<std::uint64_t>(Num(recipe, "seed", 1));
    // Fixes the length of every mix buffer, and the modulus used when a loop wraps.
    _frames = static_cast<std::size_t>(std::llround(_duration * kSampleRate));
}

double Synth::Rate(double hz, bool cyclic) const {
    if (!cyclic || hz == 0) return hz;
    // Rounds to a whole number of cycles per loop, so the phase at the end meets the phase at the
    // start. In a 2 s loop 3.3 Hz is 6.6 cycles, rounded to 7, giving 3.5 Hz. At least one cycle
    // is kept so a slow movement does not stop; a rate of exactly 0 stays 0.
    return std::max(1.0, std::round(hz * _duration)) / _duration;
}

std::vector<Synth::Instance> Synth::Instances(const json& layer, std::size_t index) const {
    const double beat = 60.0 / _bpm;
    const double start = Num(layer, "start", 0.0);
    const double length = Num(layer, "length", _duration - start);
    std::vector<Instance> out;
    // Mixing in the layer index gives each layer its own sequence, independent of how many draws
    // the other layers make.
    Rng rng(_seed * 7919 + index * 104729 + 17);
    const double gainJitter = Num(layer, "gainJitter", 0.0);
    const double pitchJitter = Num(layer, "pitchJitter", 0.0);  // semitones
    auto jitter = [&](Instance inst) {
        // Gain jitter only lowers the level: 0.2 gives factors from 0.8 to 1. Pitch jitter goes
        // both ways. Both draws happen even when the jitter is 0, so turning one on leaves later
        // draws unchanged.
        inst.gain *= 1.0 - gainJitter * rng.Uniform();
        inst.pitch *= std::pow(2.0, pitchJitter * rng.Bipolar() / 12.0);
        out.push_back(inst);
    };
    if (auto it = layer.find("notes"); it != layer.end()) {
        // [beat, midi note, length in beats, velocity]
        for (const auto& n : *it) {
            Instance inst;
            // `start` is in seconds, while a note's position and length are in beats. The first
            // three entries are required: `at` throws when one is missing.
            inst.start = start + n.at(0).get<double>() * beat;
            inst.freq = MidiToHz(n.at(1).get<double>());
            inst.length = n.at(2).get<double>() * beat;
            inst.gain = n.size() > 3 ? n.at(3).get<double>() : 1.0;
            jitter(inst);
        }
    } else if (auto hits = layer.find("hits"); hits != layer.end()) {
        // One character per step: x full, o soft, anything else a rest; the pattern repeats to the end.
        const std::string pattern = hits->get<std::string>();
        const double step = Num(layer, "step", 0.25) * beat;
        const double swing = Num(layer, "swing", 0.0) * step;
        // Counts the steps that fit in the time after `start`: at 120 bpm a quarter-beat step
        // lasts 0.125 s, so 2 s hold 16 steps.
        const auto steps = static_cast<std::size_t>(std::llround((_duration - start) / step));
        // The empty check also guards the modulo in the loop body against a zero size.
        for (std::size_t i = 0; i < steps && !pattern.empty(); ++i) {
            const char c = pattern[i % pattern.size()];
            if (c != 'x' && c != 'o') continue;
            Instance inst;
            // Swing delays every second step by a fraction of a step. Odd and even follow the
            // running index, not the place in the pattern, so a pattern of odd length swings
            // different characters on each pass.
            inst.start = start + i * step + (i % 2 ? swing : 0.0);
            inst.length = Num(layer, "length", 0.2);
            inst.gain = c == 'x' ? 1.0 : 0.5;
            jitter(inst);
        }
    } else if (auto times = layer.find("times"); times != layer.end()) {
        for (const auto& t : *times) {
            Instance inst;
            inst.start = start + t.get<double>();
            inst.length = Num(layer, "length", 0.2);
            jitter(inst);
        }
    } else if (auto scatter = layer.find("scatter"); scatter != layer.end()) {
        const int count = static_cast<int>(Num(*scatter, "count", 4));
        const double len = Num(layer, "length", 0.2);
        // In a loop a hit may land anywhere because its tail wraps round; in a one-shot room for
        // `len` is kept at the end, so an unburst hit can finish.
        const double span = _loop ? _duration : std::max(0.0, _duration - len - start);
        const double gMin = Num(*scatter, "gainMin", 0.5), gMax = Num(*scatter, "gainMax", 1.0);
        for (int i = 0; i < count; ++i) {
            Instance inst;
            inst.start = start + rng.Uniform() * span;
            inst.length = len;
            inst.gain = rng.Range(gMin, gMax);
            // Short bursts of shots: a scattered hit may bring followers at a fixed rhythm.
            const int burst = static_cast<int>(Num(*scatter, "burstMax", 1));
            // Uniform stays below 1, so a burstMax of 4 gives 1 to 4 shots. With burstMax at 1 no
            // draw is made.
            const int shots = burst > 1 ? 1 + static_cast<int>(rng.Uniform() * burst) : 1;
            const double interval = Num(*scatter, "burstInterval", 0.1);
            for (int s = 0; s < std::min(shots, burst); ++s) {
                // Shots of a burst share the base gain and start, but each gets its own jitter.
                Instance shot = inst;
                shot.start += s * interval;
                jitter(shot);
            }
        }
    } else {
        Instance inst;
        // A layer without repeats sounds once and goes in without jitter. Its freq of 0 makes
        // Source use the layer's own pitch.
        inst.start = start;
        inst.length = length;
        out.push_back(inst);
    }
    return out;
}

std::vector<double> Synth::Source(const json& layer, const Instance& inst, std::size_t samples,
                                  std::uint64_t seed, bool cyclic) const {
    std::vector<double> buf(samples, 0.0);
    const std::string source = layer.value("source", "osc");
    Rng rng(seed);
    const double sr = kSampleRate;

    // Pitch track, shared by oscillators and FM.
    const double layerFreq =
        layer.contains("note") ? MidiToHz(Num(layer, "note", 69)) : Num(layer, "freq", 440);
    const double f0 = (inst.freq > 0 ? inst.freq : layerFreq) * inst.pitch;
    // Keeps the glide as a ratio, so it follows the note played: with freq 440 and freqEnd 220, a
    // note at 880 Hz glides to 440 Hz.
    const double fEnd = f0 * Num(layer, "freqEnd", layerFreq) / layerFreq;
    const double sweep = Num(layer, "sweep", 0.0);
    const json vibrato = layer.value("vibrato", json::object());
    const double vibRate = Rate(Num(vibrato, "rate", 0.0), cyclic), vibDepth = Num(vibrato, "depth", 0.0);
    auto freqAt = [&](double t) {
        double f = Glide(f0, fEnd, t, inst.length, sweep);
        // Depth is in semitones to either side: 12 swings an octave up and an octave down.
        if (vibDepth != 0) f *= std::pow(2.0, vibDepth / 12.0 * std::sin(2 * kPi * vibRate * t));
        return cyclic ? Rate(f, true) : f;
    };

    if (source == "noise" || source == "crackle") {
        const std::string color = layer.value("color", "white");
        std::vector<double> period;  // a cyclic layer repeats one loop's worth of white noise
        if (cyclic) {
            period.resize(_frames);
            for (double& v : period) v = rng.Bipolar();
        }
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
        const double density = Num(layer, "density", 100.0);
        // Per-sample factor that takes a grain to about 37% after `grain` seconds: 0.004 s is 192
        // samples, so the factor is about 0.9948.
        const double grainDecay = std::exp(-1.0 / (Num(layer, "grain", 0.004) * sr));
        double grain = 0;
        for (std::size_t i = 0; i < samples; ++i) {
            double w = cyclic ? period[i % _frames] : rng.Bipolar();
            double v = w;
            if (color == "pink") {  // Paul Kellet's refined filter
                b0 = 0.99886 * b0 + w * 0.0555179;
                b1 = 0.99332 * b1 + w * 0.0750759;
                b2 = 0.96900 * b2 + w * 0.1538520;
                b3 = 0.86650 * b3 + w * 0.3104856;
                b4 = 0.55000 * b4 + w * 0.5329522;
                b5 = -0.7616 * b5 - w * 0.0168980;
                v = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.2;
                // Set after v is computed, so it adds the previous sample's noise; moving it up
                // would change the filter.
                b6 = w * 0.115926;
            } else if (color == "brown") {
                // A running sum with a leak. Dividing by 1.02 keeps it within -1..1 for input in
                // that range; a plain sum would wander without limit.
                brown = (brown + 0.02 * w) / 1.02;
                v = brown * 3.5;
            }
            if (source == "crackle") {
                // A chance of density / sr per sample averages `density` grains a second. Taking
                // the maximum stops a quiet new grain from cutting a louder one short.
                if (rng.Uniform() < density / sr) grain = std::max(grain, rng.Range(0.3, 1.0));
                grain *= grainDecay;
                v *= grain * 2.0;
            }
            buf[i] = v;
        }
    } else if (source == "osc") {
        const std::string wave = layer.value("wave", "sine");
        const int unison = std::max(1, static_cast<int>(Num(layer, "unison", 1)));
        const double detune = Num(layer, "detune", 0.0);  // cents, spread across the voices
        const json fm = layer.value("fm", json::object());
        const double fmRatio = Num(fm, "ratio", 0.0), fmIndex = Num(fm, "index", 0.0),
                     fmIndexEnd = Num(fm, "indexEnd", fmIndex), fmSweep = Num(fm, "sweep", 0.0);
        for (int u = 0; u < unison; ++u) {
            // Spreads voices evenly from -detune to +detune: three voices at 10 cents get -10, 0
            // and 10. A lone voice is treated apart, since unison - 1 would be zero.
            const double cents = unison == 1 ? 0.0 : detune * (2.0 * u / (unison - 1) - 1.0);
            const double mul = std::pow(2.0, cents / 1200.0);
            // Random start phases keep unison voices from lining up at the first sample; a single
            // voice starts at phase 0.
            double phase = unison == 1 ? 0.0 : rng.Uniform(), modPhase = 0.0;
            for (std::size_t i = 0; i < samples; ++i) {
                const double t = i / sr;
                // Rounded again because the detune factor moves the already rounded pitch off a
                // whole number of cycles.
                const double f = Rate(freqAt(t) * mul, cyclic);
                const double dt = f / sr;
                double v;
                // A ratio above 0 selects FM, and `wave` is then ignored. The modulator runs at
                // ratio times the carrier and shifts its phase by up to `index` radians.
                if (fmRatio > 0) {
                    const double index = Glide(fmIndex, fmIndexEnd, t, inst.length, fmSweep);
                    v = std::sin(2 * kPi * phase + index * std::sin(2 * kPi * modPhase));
                    modPhase = std::fmod(modPhase + dt * fmRatio, 1.0);
                } else {
                    v = Wave(wave, phase, dt);
                }
                // Voices with unrelated phases add in power rather than amplitude, so dividing by
                // the square root keeps loudness roughly steady as voices are added.
                buf[i] += v / std::sqrt(double(unison));
                // The phase is accumulated instead of computed from t, so a changing pitch bends
                // the wave without a jump.
                phase = std::fmod(phase + dt, 1.0);
            }
        }
    } else {
        throw std::runtime_error("unknown source '" + source + "'");
    }

    // Amplitude modulation: a smooth wobble or a train of sharp pulses (rotor blades, engine firing).
    if (auto am = layer.find("am"); am != layer.end()) {
        const double rate = Rate(Num(*am, "rate", 4.0), cyclic), depth = Num(*am, "depth", 1.0);
        const bool pulse = am->value("shape", "sine") == "pulse";
        const double sharp = Num(*am, "sharpness", 6.0);
        for (std::size_t i = 0; i < samples; ++i) {
            const double ph = std::fmod(rate * i / sr, 1.0);
            // The pulse leaps to 1 at each cycle start and dies away: at sharpness 6 it ends near
            // 0.0025. The sine form moves smoothly between 0 and 1.
            const double m = pulse ? std::exp(-sharp * ph) : 0.5 + 0.5 * std::sin(2 * kPi * ph);
            // Depth sets how far the level dips: 0 leaves the signal alone, while 0.5 keeps the
            // factor between 0.5 and 1.
            buf[i] *= 1.0 - depth + depth * m;
        }
    }
    return buf;
}

void Synth::ApplyFilters(const json& filters, std::vector<double>& buf, double length, bool cyclic) const {
    for (const auto& filterDef : filters) {
        // Filters run in series, each a fresh object, so no memory carries over from another
        // instance or channel. A missing or unknown type throws.
        Filter filter(ParseFilterType(filterDef.at("type").get<std::string>()), Num(filterDef, "q", 0.707),
                      Num(filterDef, "gain", 0.0));
        const double from = Num(filterDef, "freq", 1000), to = Num(filterDef, "freqEnd", from);
        const double sweep = Num(filterDef, "sweep", 0.0);
        const json lfo = filterDef.value("lfo", json::object());
        const double lfoRate = Rate(Num(lfo, "rate", 0.0), cyclic), lfoDepth = Num(lfo, "depth", 0.0);
        for (std::size_t i = 0; i < buf.size(); ++i) {
            // Moves the cutoff once per 16 samples, 3000 times a second, to spare the
            // trigonometry. Index 0 qualifies, so the coefficients are set before the first
            // sample.
            if (i % 16 == 0) {
                const double t = i / kSampleRate;
                double f = Glide(from, to, t, length, sweep);
                // Depth is in octaves here, unlike vibrato's semitones: depth 1 around 1000 Hz
                // sweeps 500 to 2000 Hz.
                if (lfoDepth != 0) f *= std::pow(2.0, lfoDepth * std::sin(2 * kPi * lfoRate * t));
                filter.SetFrequency(f);
            }
            buf[i] = filter.Process(buf[i]);
        }
    }
}

void Synth::RenderLayer(const json& layer, std::size_t index) {
    const bool repeated = layer.contains("notes") || layer.contains("hits") || layer.contains("times") ||
                          layer.contains("scatter");
    // A loop's continuous layer is rendered over three periods and the last one kept: its filters have
    // settled and its end joins its start.
    const bool cyclic = _loop && !repeated && !layer.contains("length") && Num(layer, "start", 0.0) == 0.0;
    const double gain = Num(layer, "gain", 1.0);
    const double pan = std::clamp(Num(layer, "pan", 0.0), -1.0, 1.0);
    // Equal-power panning scaled so the centre leaves both sides at 1; hard left gives about 1.41
    // and 0.
    const double gL = std::cos((pan + 1) * kPi / 4) * std::sqrt(2.0),
                 gR = std::sin((pan + 1) * kPi / 4) * std::sqrt(2.0);
    const double drive = Num(layer, "drive", 0.0);
    const json env = layer.value("env", json());
    const json filters = layer.value("filters", json::array());
    // Must match the minimum in Adsr, so the buffer is long enough for the whole release.
    const double release = env.is_object() ? std::max(kMinRelease, Num(env, "release", kMinRelease)) : 0.0;

    std::uint64_t n = 0;
    for (const Instance& inst : Instances(layer, index)) {
        // Counting n up gives every hit its own noise and phases, yet the same ones on each run.
        const std::size_t seed = _seed * 1000003 + index * 7777 + (n++) * 31;
        const double renderLength = inst.length + release;
        const std::size_t samples =
            cyclic ? 3 * _frames : static_cast<std::size_t>(std::max(1.0, renderLength * kSampleRate));
        std::vector<double> buf = Source(layer, inst, samples, seed, cyclic);
        // A cyclic layer gets no envelope or gate: fading its ends would break the join.
        if (!cyclic) {
            for (std::size_t i = 0; i < samples; ++i) {
                const double t = i / kSampleRate;
                if (env.is_object()) {
                    buf[i] *= Adsr(env, t, inst.length);
                } else {  // a plain gate, with 2 ms edges so it does not click
                    buf[i] *= std::min({1.0, t / 0.002, (renderLength - t) / 0.002});
                }
            }
        }
        ApplyFilters(filters, buf, inst.length, cyclic);
        // Drive comes after the envelope, so louder moments saturate more than the tail. Dividing
        // by tanh(drive) keeps an input of 1 at 1.
        if (drive > 0) {
            for (double& v : buf) v = std::tanh(v * drive) / std::tanh(drive);
        }
        const std::size_t from = cyclic ? 2 * _frames : 0;
        const auto offset = static_cast<long long>(std::llround(inst.start * kSampleRate));
        for (std::size_t i = from; i < samples; ++i) {
            long long at = offset + static_cast<long long>(i - from);
            if (_loop) {
                // Tails past the end add onto the start, more than once if they outlast the loop.
                // C++ remainders keep the sign, so a start before zero needs one more _frames:
                // -100 in 48000 becomes 47900.
                at %= static_cast<long long>(_frames);
                if (at < 0) at += static_cast<long long>(_frames);
            } else if (at < 0 || at >= static_cast<long long>(_frames)) {
                continue;
            }
            // Instance gain is applied after drive, so velocity changes loudness but not the
            // amount of distortion.
            const double v = buf[i] * gain * inst.gain;
            _left[static_cast<std::size_t>(at)] += v * gL;
            _right[static_cast<std::size_t>(at)] += v * gR;
        }
    }
}

void Synth::ApplyEffect(const json& effect, std::vector<double>& left, std::vector<double>& right) const {
    const std::string type = effect.at("type").get<std::string>();
    const double mix = Num(effect, "mix", 1.0);
    const std::size_t n = left.size();
    if (type == "distortion") {
        const double drive = Num(effect, "drive", 2.0);
        for (std::size_t i = 0; i < n; ++i) {
            // Blends by moving from the dry value towards the shaped one: mix 0 leaves it dry, 1
            // replaces it.
            left[i] += (std::tanh(left[i] * drive) / std::tanh(drive) - left[i]) * mix;
            right[i] += (std::tanh(right[i] * drive) / std::tanh(drive) - right[i]) * mix;
        }
    } else if (type == "echo") {
        const auto delay = static_cast<std::size_t>(Num(effect, "delay", 0.25) * kSampleRate);
        const double feedback = Num(effect, "feedback", 0.3);
        const bool pingPong = effect.value("pingPong", false);
        std::vector<double> dl(delay, 0.0), dr(delay, 0.0);
        // A delay of zero frames skips the loop, which also protects the modulo.
        for (std::size_t i = 0; i < n && delay > 0; ++i) {
            const std::size_t k = i % delay;
            // Each slot is read before it is rewritten, so it holds what was stored `delay` frames
            // ago: 0.25 s is 12000 frames.
            const double el = dl[k], er = dr[k];
            // Ping-pong feeds each side's echo into the other line. The line stores the dry input,
            // so `mix` changes only how loud the echoes are, not how they decay.
            dl[k] = left[i] + (pingPong ? er : el) * feedback;
            dr[k] = right[i] + (pingPong ? el : er) * feedback;
            left[i] += el * mix;
            right[i] += er * mix;
        }
    } else if (type == "reverb") {
        // Schroeder/Moorer: eight damped combs into four all-passes per side, the right side's lines a little
        // longer for width.
        static constexpr int kCombs[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
        static constexpr int kAllpasses[] = {556, 441, 341, 225};
        const double size = Num(effect, "size", 1.0), decay = Num(effect, "decay", 1.5),
                     damp = Num(effect, "damp", 0.3);
        const auto pre = static_cast<std::size_t>(Num(effect, "predelay", 0.01) * kSampleRate) + 1;
        for (int side = 0; side < 2; ++side) {
            std::vector<double>& io = side == 0 ? left : right;
            std::vector<double> wet(n, 0.0);
            std::vector<double> in(n, 0.0);
            // Starting at `pre` keeps i - pre from going below zero; the frames before it stay
            // silent.
            for (std::size_t i = pre; i < n; ++i) in[i] = (left[i - pre] + right[i - pre]) * 0.5;
            for (int c : kCombs) {
                // The table counts samples at 44.1 kHz, so lengths are rescaled to keep their
                // times: at size 1 on the left, 1557 becomes 1694.
                const auto len = static_cast<std::size_t>((c + side * 23) * size * 48.0 / 44.1);
                // Sets the loss per trip so the tail falls 60 dB in `decay` seconds: 1694 samples
                // with a 1.5 s decay give about 0.85. Longer lines lose more per trip, so all
                // combs fade together.
                const double g = std::pow(10.0, -3.0 * double(len) / kSampleRate / decay);
                std::vector<double> line(len, 0.0);
                double lp = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t k = i % len;
                    const double out = line[k];
                    // A low-pass inside the feedback path, so high frequencies die out sooner;
                    // damp 0 turns it off.
                    lp = out * (1 - damp) + lp * damp;
                    line[k] = in[i] + lp * g;
                    wet[i] += out * 0.125;
                }
            }
            for (int a : kAllpasses) {
                const auto len = static_cast<std::size_t>((a + side * 23) * 48.0 / 44.1);
                std::vector<double> line(len, 0.0);
                for (std::size_t i = 0; i < n; ++i) {
                    const std::size_t k = i % len;
                    const double buffered = line[k];
                    // The line needs the incoming wet[i], so it is stored before the next line
                    // overwrites that value.
                    line[k] = wet[i] + buffered * 0.5;
                    wet[i] = buffered - wet[i];
                }
            }
            for (std::size_t i = 0; i < n; ++i) io[i] += wet[i] * mix;
        }
    } else {
        throw std::runtime_error("unknown effect '" + type + "'");
    }
}

std::vector<float> Synth::Render() {
    // Clearing here lets Render be called again without adding onto the previous result.
    _left.assign(_frames, 0.0);
    _right.assign(_frames, 0.0);
    const json layers = _recipe.value("layers", json::array());
    for (std::size_t i = 0; i < layers.size(); ++i) RenderLayer(layers[i], i);

    // Master chain, with a DC blocker last. A loop runs it over three periods and keeps the last, so echoes
    // and reverb tails from the end fall into the start.
    json effects = _recipe.value("effects", json::array());
    effects.push_back({{"type", "filter"}, {"filterType", "highpass1"}, {"freq", 18.0}});
    const std::size_t reps = _loop ? 3 : 1;
    std::vector<double> left, right;
    for (std::size_t r = 0; r < reps; ++r) {
        left.insert(left.end(), _left.begin(), _left.end());
        right.insert(right.end(), _right.begin(), _right.end());
    }
    for (const auto& e : effects) {
        if (e.at("type") == "filter") {
            json filterDef = e;
            // In the effects list `type` says "filter", so the actual kind sits in `filterType`
            // and is moved to where ApplyFilters looks. Left and right go through separate calls,
            // so each has its own filter memory.
            filterDef["type"] = e.at("filterType");
            ApplyFilters(json::array({filterDef}), left, _duration, _loop);
            ApplyFilters(json::array({filterDef}), right, _duration, _loop);
        } else {
            ApplyEffect(e, left, right);
        }
    }
    const std::size_t from = (reps - 1) * _frames;

    if (!_loop) {  // one-shots end on silence rather than a cut
        // Limited to _frames so a very short sound does not index before its start.
        const std::size_t fade =
            std::min<std::size_t>(_frames, static_cast<std::size_t>(0.006 * kSampleRate));
        for (std::size_t i = 0; i < fade; ++i) {
            // i counts back from the end, so the last sample is multiplied by 0.
            const double g = double(i) / double(fade);
            left[_frames - 1 - i] *= g;
            right[_frames - 1 - i] *= g;
        }
    }

    std::vector<float> out(_frames * static_cast<std::size_t>(_channels));
    double peak = 0;
    for (std::size_t i = 0; i < _frames; ++i) {
        const double l = left[from + i], r = right[from + i];
        // Measures what will be written: for mono that is the average of both sides, which can be
        // far lower than either when they cancel.
        peak = _channels == 1 ? std::max(peak, std::fabs(0.5 * (l + r)))
                              : std::max({peak, std::fabs(l), std::fabs(r)});
    }
    // Stops here before the division below, which would blow near-silence up to full level.
    if (peak < 1e-9) throw std::runtime_error("the recipe renders silence");
    // One scale serves both channels, so the stereo balance is kept.
    const double scale = Num(_recipe, "peak", 0.89) / peak;
    for (std::size_t i = 0; i < _frames; ++i) {
        const double l = left[from + i] * scale, r = right[from + i] * scale;
        if (_channels == 1) {
            out[i] = static_cast<float>(0.5 * (l + r));
        } else {
            out[2 * i] = static_cast<float>(l);
            out[2 * i + 1] = static_cast<float>(r);
        }
    }
    return out;
}

}  // namespace sfxgen
