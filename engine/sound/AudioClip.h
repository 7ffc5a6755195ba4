#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound data: interleaved float samples at the mixer's rate, one or two channels. Immutable once
// made, so the audio thread can read it while the main thread holds references.
class AudioClip {
public:
    static constexpr int kSampleRate = 48000;

    // Samples at any rate are resampled to kSampleRate. Null (with a log line) for an empty buffer or a
    // channel count other than 1 or 2.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<float> interleaved, int channels,
                                                        int sampleRate, std::string name = {});
    // A 16-bit PCM WAV file; null with a log line naming the file when it is missing or malformed.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file);
    // The same from bytes already in memory; `name` is used in the log line.
    static std::shared_ptr<const AudioClip> DecodeWav(const std::vector<unsigned char>& bytes,
                                                      const std::string& name);
    // Writes the clip as 16-bit PCM at kSampleRate; false (logged) when the file cannot be written.
    bool SaveWav(const std::filesystem::path& file) const;

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int sampleRate() const { return kSampleRate; }
    int frames() const { return static_cast<int>(_samples.size()) / _channels; }
    double length() const { return static_cast<double>(frames()) / kSampleRate; }
    const float* data() const { return _samples.data(); }
    float Sample(int frame, int channel) const { return _samples[frame * _channels + channel]; }

private:
    AudioClip() = default;

    std::string _name;
    int _channels = 1;
    std::vector<float> _samples;
};

}  // namespace engine
