#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sfxgen {

// Renders one recipe: layers of noise, oscillators and crackle, each with its envelope, filters and
// repeats (notes, step patterns, scattered hits), summed, run through the master effects and normalised.
// Loop recipes are rendered periodic: repeats and tails wrap round and filters run to their steady state.
class Synth {
public:
    explicit Synth(const nlohmann::json& recipe);

    // Interleaved samples (1 or 2 channels) at 48 kHz, peak-normalised.
    std::vector<float> Render();
    int channels() const { return _channels; }
    double duration() const { return _duration; }

private:
    struct Instance {
        double start = 0;
        double length = 0;
        double freq = 0;  // 0: the layer's own
        double gain = 1;
        double pitch = 1;
    };

    std::vector<Instance> Instances(const nlohmann::json& layer, std::size_t index) const;
    std::vector<double> Source(const nlohmann::json& layer, const Instance& inst, std::size_t samples,
                               std::uint64_t seed, bool cyclic) const;
    void ApplyFilters(const nlohmann::json& filters, std::vector<double>& buf, double length,
                      bool cyclic) const;
    void RenderLayer(const nlohmann::json& layer, std::size_t index);
    void ApplyEffect(const nlohmann::json& effect, std::vector<double>& left,
                     std::vector<double>& right) const;
    double Rate(double hz, bool cyclic) const;  // a cyclic layer's rates fit whole periods into the loop

    nlohmann::json _recipe;
    double _duration = 1.0;
    double _bpm = 120.0;
    int _channels = 1;
    bool _loop = false;
    std::uint64_t _seed = 1;
    std::size_t _frames = 0;
    std::vector<double> _left, _right;
};

}  // namespace sfxgen
