/*
 * Converts between 16-bit PCM WAV data, raw float samples and clips at the mixer's rate. LoadWav
 * reads the whole file and hands it to DecodeWav, which walks the RIFF chunks, checks the format
 * and scales the samples to floats. FromSamples then builds the clip, and is the one place that
 * does so, resampling when the rate differs. SaveWav goes the other way, building the complete
 * file in memory before it writes.
 */
#include "engine/sound/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

void ClipError(const std::string& name, const std::string& why) {
    LogTo(LogLevel::Error, "engine", "AudioClip: cannot load '" + name + "': " + why);
}

// WAV fields are little-endian. Assembling them byte by byte works on any host and at any
// alignment: 80 BB 00 00 reads as 0xBB80, which is 48000.
std::uint32_t ReadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadU16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

// Linear interpolation is enough here: our own clips are made at the mixer's rate, and this only serves
// clips brought in at another rate.
std::vector<float> Resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
    // Needs at least one whole frame and positive rates, which FromSamples checks first; with no
    // frames, inFrames - 1 would wrap around. Going from 24000 to 48000, the mono samples 0, 1
    // give four frames at positions 0, 0.5, 1 and 1.5, so 0, 0.5, 1, 1: past the end the last
    // frame is held.
    const std::size_t inFrames = in.size() / channels;
    const std::size_t outFrames = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::llround(double(inFrames) * toRate / fromRate)));
    std::vector<float> out(outFrames * channels);
    const double step = double(fromRate) / toRate;
    for (std::size_t f = 0; f < outFrames; ++f) {
        // Computed from the frame index rather than summed up, so rounding errors don't build up
        // over a long clip.
        const double pos = f * step;
        const std::size_t i0 = std::min(static_cast<std::size_t>(pos), inFrames - 1);
        const std::size_t i1 = std::min(i0 + 1, inFrames - 1);
        const float t = static_cast<float>(pos - double(i0));
        for (int c = 0; c < channels; ++c) {
            out[f * channels + c] =
                in[i0 * channels + c] + (in[i1 * channels + c] - in[i0 * channels + c]) * t;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels,
                                                        int sampleRate, std::string name) {
    if (channels != 1 && channels != 2) {
        ClipError(name, "unsupported channel count " + std::to_string(channels));
        return nullptr;
    }
    if (sampleRate <= 0 || interleaved.size() < static_cast<std::size_t>(channels)) {
        ClipError(name, "no sample data");
        return nullptr;
    }
    // Drops a trailing partial frame: five stereo samples become four.
    interleaved.resize(interleaved.size() / channels * channels);
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_channels = channels;
    clip->_samples = sampleRate == kSampleRate ? std::move(interleaved)
                                               : Resample(interleaved, channels, sampleRate, kSampleRate);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ClipError(file.string(), "file not found");
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, file.string());
}

std::shared_ptr<const AudioClip> AudioClip::DecodeWav(const std::vector<unsigned char>& bytes,
                                                      const std::string& name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        ClipError(name, "not a RIFF/WAVE file");
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Each chunk is a 4-byte id, a 4-byte size and a body. Chunks with other ids are skipped, and
    // fmt and data may come in either order because nothing is decoded until the loop ends.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        const std::size_t size = ReadU32(chunk + 4);
        const std::size_t available = bytes.size() - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                ClipError(name, "truncated fmt chunk");
                return nullptr;
            }
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = static_cast<int>(ReadU32(chunk + 12));
            bits = ReadU16(chunk + 22);
            // The sub-format starts 24 bytes into the body, so reading its first two bytes takes a
            // chunk of at least 26.
            if (format == 0xFFFE && size >= 26) format = ReadU16(chunk + 32);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, available);  // tolerate writers that leave the size unfinished
        }
        // Chunks are padded to an even length that the size field leaves out: a body of 5 bytes
        // advances by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (format == 0) {
        ClipError(name, "no fmt chunk");
        return nullptr;
    }
    if (format != 1 || bits != 16) {
        ClipError(name, "only 16-bit PCM is supported (format " + std::to_string(format) + ", " +
                            std::to_string(bits) + " bits)");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        ClipError(name, "unsupported channel count " + std::to_string(channels));
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        ClipError(name, "implausible sample rate " + std::to_string(rate));
        return nullptr;
    }
    // Rounds down to whole samples, then to whole frames: 11 bytes of stereo hold five samples, of
    // which four are kept. The channel check has to come first, as this divides by the count.
    const std::size_t count = dataSize / 2 / channels * channels;
    if (!data || count == 0) {
        ClipError(name, "no sample data");
        return nullptr;
    }
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The cast to int16 restores the sign: 0x8000 becomes -32768 and so -1.0, while the
        // largest positive sample stays just under 1.0.
        samples[i] = static_cast<float>(static_cast<std::int16_t>(ReadU16(data + 2 * i))) / 32768.f;
    }
    // Errors above report the full name, but the clip keeps only the stem: "sounds/shot.wav"
    // becomes "shot".
    std::string clipName = std::filesystem::path(name).stem().string();
    return FromSamples(std::move(samples), channels, rate, std::move(clipName));
}

bool AudioClip::SaveWav(const std::filesystem::path& file) const {
    std::vector<unsigned char> out;
    const auto dataBytes = static_cast<std::uint32_t>(_samples.size() * 2);
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own id and size field, so it is the 44-byte header less 8, plus
    // the data. For 100 samples that is 236 in a file of 244 bytes.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(_channels));
    PutU32(out, kSampleRate);
    // Bytes per second, 192000 for stereo; the next field is the size of one frame in bytes.
    PutU32(out, static_cast<std::uint32_t>(kSampleRate * _channels * 2));
    PutU16(out, static_cast<std::uint16_t>(_channels * 2));
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (float s : _samples) {
        // Clamped first, because a sample of 1.2 would scale to 39320 and not fit in 16 bits.
        // Loading divides by 32768, so a full-scale 1.0 comes back very slightly lower.
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    // The checked writer: a stream's buffered write only fails, unseen, when it is closed.
    const StorageStatus written =
        AtomicFile::Write(file, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
    if (!written) {
        LogTo(LogLevel::Error, "engine",
              "AudioClip: cannot write '" + file.string() + "': " + written.message);
        return false;
    }
    return true;
}

}  // namespace engine
