/*
 * Supplies the sample-by-sample building blocks of synthesis: seeded random numbers, a filter that
 * keeps its own memory, an edge correction for waves that jump, and the note-to-hertz conversion.
 * A Filter handles one mono signal, because its memory carries from one Process call to the next.
 * SetFrequency must run before the first Process call, and may run again mid-signal to move the
 * cutoff.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sfxgen {

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// splitmix64: the same seed gives the same sound on every machine and standard library.
class Rng {
public:
    // Multiplying by an odd constant is one-to-one in 64 bits, so different seeds start from
    // different states.
    explicit Rng(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 itself is
    // never returned.
    double Uniform() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // 0..1
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double Bipolar() { return Uniform() * 2.0 - 1.0; }

private:
    std::uint64_t _state;
};

enum class FilterType { LowPass, HighPass, BandPass, Peak, LowPass1, HighPass1 };

// RBJ-cookbook biquad (and the one-pole pair), coefficients refreshed when the cutoff moves.
class Filter {
public:
    Filter(FilterType type, double q, double gainDb) : _type(type), _q(q), _gainDb(gainDb) {}

    void SetFrequency(double hz) {
        hz = std::clamp(hz, 10.0, kSampleRate * 0.45);
        // The initial -1 can't equal a clamped frequency, so the first call computes coefficients.
        if (hz == _freq) return;
        _freq = hz;
        const double w = 2.0 * kPi * hz / kSampleRate;
        if (_type == FilterType::LowPass1 || _type == FilterType::HighPass1) {
            _p = std::exp(-w);
            return;
        }
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / (2.0 * std::max(_q, 0.05));
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
        switch (_type) {
            case FilterType::LowPass:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case FilterType::HighPass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case FilterType::BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case FilterType::Peak: {
                // Divides by 40, not 20, because `a` raises the numerator and lowers the
                // denominator: at the centre the gain is a * a, so 6 dB gives about 1.41 * 1.41 =
                // 2.
                const double a = std::pow(10.0, _gainDb / 40.0);
                b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
                a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
                break;
            }
            default:
                break;
        }
        // Only coefficients change here; _s1 and _s2 stay, so a moving cutoff does not restart the
        // filter.
        _b0 = b0 / a0, _b1 = b1 / a0, _b2 = b2 / a0, _a1 = a1 / a0, _a2 = a2 / a0;
    }

    double Process(double x) {
        if (_type == FilterType::LowPass1) return _z1 = x + (_z1 - x) * _p;
        if (_type == FilterType::HighPass1) {
            _z1 = x + (_z1 - x) * _p;
            return x - _z1;
        }
        const double y = _b0 * x + _s1;
        // _s1 takes the old _s2, so it must be updated first.
        _s1 = _b1 * x - _a1 * y + _s2;
        _s2 = _b2 * x - _a2 * y;
        return y;
    }

private:
    FilterType _type;
    double _q, _gainDb;
    double _freq = -1;
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _s1 = 0, _s2 = 0;
    double _p = 0, _z1 = 0;
};

// Band-limited step correction for the saw and square edges.
inline double PolyBlep(double t, double dt) {
    // Non-zero only within one sample of the wrap: -1 at t = 0, rising towards +1 just before t =
    // 1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace sfxgen
