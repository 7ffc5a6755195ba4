/*
 * Builds a whole WAV file in memory, a 44-byte header and then the samples as 16-bit integers, and
 * writes it in one call. Put stores the low byte first whatever the machine's own byte order.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "Dsp.h"

namespace sfxgen {
namespace {

void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels) {
    const auto rate = static_cast<std::uint32_t>(kSampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF")) out.push_back(static_cast<unsigned char>(c));
    // Counts the bytes after this field: the 44-byte header less the first 8, plus the samples.
    Put(out, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<unsigned char>(c));
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(channels), 2);
    Put(out, rate, 4);
    // Bytes per second: stereo gives 48000 * 2 * 2 = 192000.
    Put(out, rate * static_cast<std::uint32_t>(channels) * 2, 4);
    Put(out, static_cast<std::uint32_t>(channels) * 2, 2);
    Put(out, 16, 2);
    for (char c : std::string_view("data")) out.push_back(static_cast<unsigned char>(c));
    Put(out, dataBytes, 4);
    for (float s : interleaved) {
        // Clamping first keeps the result within -32767..32767, so the cast can't overflow.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    std::ofstream f(file, std::ios::binary);
    // A stream that failed to open also fails this write, so one test covers both.
    return static_cast<bool>(
        f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size())));
}

}  // namespace sfxgen
