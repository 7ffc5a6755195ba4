#pragma once
#include <filesystem>
#include <vector>

namespace sfxgen {

// 16-bit PCM, 48 kHz; samples are clamped to -1..1. False when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels);

}  // namespace sfxgen
