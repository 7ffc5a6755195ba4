// sfxgen: renders a sound recipe (JSON) into a 16-bit 48 kHz WAV file.
//   sfxgen <recipe.json> <out.wav>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Synth.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage; 1 means that reading, rendering or writing failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: sfxgen <recipe.json> <out.wav>\n");
        return 2;
    }
    const std::filesystem::path recipePath = argv[1], outPath = argv[2];
    try {
        std::ifstream in(recipePath);
        if (!in) throw std::runtime_error("cannot open the recipe");
        // Malformed JSON throws, and ends in the same handler as a recipe error from Synth.
        const nlohmann::json recipe = nlohmann::json::parse(in);
        sfxgen::Synth synth(recipe);
        const std::vector<float> samples = synth.Render();
        // Comes after rendering, so a rejected recipe creates no folder or file.
        std::filesystem::create_directories(outPath.parent_path());
        if (!sfxgen::WriteWav(outPath, samples, synth.channels()))
            throw std::runtime_error("cannot write the WAV");
        double sum = 0;
        for (float s : samples) sum += double(s) * s;
        // The RMS averages over the samples of all channels together. Render throws on silence, so
        // `samples` is not empty and the division is defined.
        std::printf("sfxgen: %s: %.3f s, %d ch, rms %.3f\n", outPath.filename().string().c_str(),
                    synth.duration(), synth.channels(), std::sqrt(sum / double(samples.size())));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s: %s\n", recipePath.string().c_str(), e.what());
        return 1;
    }
    return 0;
}
