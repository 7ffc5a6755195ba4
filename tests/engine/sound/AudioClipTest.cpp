/*
 * Checks how clips are decoded from WAV bytes, saved, resampled and rejected. BuildWav turns a
 * WavLayout into the bytes of a file, and a test changes the fields it cares about while the rest
 * keep valid defaults. Rejection shows as a null clip together with a log line, so the failure
 * tests install a CapturedLog first and then look at both. Files are written to the system's
 * temporary directory.
 */
#include "engine/sound/AudioClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Collects log messages for as long as it lives. The sink holds this object's address, so the
// object must not be copied or moved, and a second one alive at the same time would take over the
// messages.
struct CapturedLog {
    CapturedLog() {
        SetLogSink([this](const LogRecord& r) { lines.emplace_back(r.message); });
    }
    ~CapturedLog() { ResetLogSink(); }
    bool Contains(const std::string& text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Writes the lowest byte first, as RIFF requires: 48000 is 0xBB80 and goes out in 4 bytes as 80 BB
// 00 00.
void Put(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Copies exactly four characters without the terminator, which is why the fmt tag carries a
// trailing space.
void Put(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

// A WAV built field by field, so that each test can break exactly one thing.
struct WavLayout {
    int format = 1;
    int channels = 1;
    int rate = 48000;
    int bits = 16;
    // The size the chunk declares. The 16 basic bytes are written whatever it says, so 12 gives a
    // header that claims too little.
    int fmtSize = 16;
    bool withFmt = true;
    bool withData = true;
    std::vector<std::int16_t> samples = {0, 16384, -16384, 32767};
};

// The body is built first because the RIFF header needs its size, which counts everything after
// the size field, the WAVE tag included.
std::vector<unsigned char> BuildWav(const WavLayout& s) {
    std::vector<unsigned char> body;
    Put(body, "WAVE");
    if (s.withFmt) {
        Put(body, "fmt ");
        Put(body, std::uint32_t(s.fmtSize), 4);
        Put(body, std::uint32_t(s.format), 2);
        Put(body, std::uint32_t(s.channels), 2);
        Put(body, std::uint32_t(s.rate), 4);
        // Bytes per second, then bytes per frame: 96000 and 2 for the defaults.
        Put(body, std::uint32_t(s.rate * s.channels * s.bits / 8), 4);
        Put(body, std::uint32_t(s.channels * s.bits / 8), 2);
        Put(body, std::uint32_t(s.bits), 2);
        for (int i = 16; i < s.fmtSize && i < 18; ++i) body.push_back(0);
    }
    Put(body, "LIST");  // an unrelated chunk the reader must step over
    Put(body, 4, 4);
    Put(body, "INFO");
    if (s.withData) {
        Put(body, "data");
        // Samples go out as 16-bit values whatever bits says, so the 8-bit and float cases differ
        // in their header alone.
        Put(body, std::uint32_t(s.samples.size() * 2), 4);
        for (auto v : s.samples) Put(body, std::uint16_t(v), 2);
    }
    std::vector<unsigned char> out;
    Put(out, "RIFF");
    Put(out, std::uint32_t(body.size()), 4);
    for (unsigned char b : body) out.push_back(b);
    return out;
}

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("korvanth_sound_" + name);
}

TEST(AudioClip, WavRoundTripKeepsSamplesChannelsAndLength) {
    std::vector<float> samples;
    for (int f = 0; f < 4800; ++f) {
        samples.push_back(0.8f * std::sin(f * 0.05f));
        // Samples are interleaved, and the two channels carry different waves so that a swap would
        // show.
        samples.push_back(-0.5f * std::cos(f * 0.03f));
    }
    auto clip = AudioClip::FromSamples(samples, 2, 48000, "roundtrip");
    ASSERT_TRUE(clip);
    const auto file = TempFile("roundtrip.wav");
    ASSERT_TRUE(clip->SaveWav(file));
    auto loaded = AudioClip::LoadWav(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded);
    // The name comes from the file, without its extension, and not from the name given to
    // FromSamples.
    EXPECT_EQ(loaded->name(), "korvanth_sound_roundtrip");
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->frames(), 4800);
    EXPECT_DOUBLE_EQ(loaded->length(), 0.1);
    for (int f = 0; f < 4800; f += 37) {
        // The tolerance is slightly more than two 16-bit steps of 1/32768.
        EXPECT_NEAR(loaded->Sample(f, 0), samples[2 * f], 1.f / 16000);
        EXPECT_NEAR(loaded->Sample(f, 1), samples[2 * f + 1], 1.f / 16000);
    }
}

TEST(AudioClip, DecodesSixteenBitValuesExactly) {
    auto clip = AudioClip::DecodeWav(BuildWav({}), "exact.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 4);
    // 16384 / 32768 is exactly 0.5, so no rounding is involved.
    EXPECT_FLOAT_EQ(clip->Sample(1, 0), 0.5f);
    EXPECT_FLOAT_EQ(clip->Sample(2, 0), -0.5f);
}

TEST(AudioClip, OtherRatesAreResampledToTheMixRateOnLoad) {
    WavLayout wav;
    wav.rate = 24000;
    wav.samples.assign(2400, 0);
    // A straight ramp, so linear interpolation has a known value everywhere; the highest, 23990,
    // still fits in 16 bits.
    for (std::size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = std::int16_t(i * 10);
    auto clip = AudioClip::DecodeWav(BuildWav(wav), "slow.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 48000);
    EXPECT_EQ(clip->frames(), 4800);
    EXPECT_NEAR(clip->length(), 0.1, 1e-9);
    // Output frame 201 falls at input position 100.5, between 1000 and 1010, hence 1005.
    EXPECT_NEAR(clip->Sample(201, 0), 1005.f / 32768.f, 1e-6f);  // half-way between two input samples
}

struct MalformedCase {
    const char* what;
    WavLayout wav;
    // A fragment expected in the log line, so that a file rejected on other grounds does not pass.
    const char* reason;
};
TEST(AudioClip, MalformedWavIsRejectedWithALogLine) {
    const MalformedCase kCases[] = {
        {"8-bit", WavLayout{.bits = 8}, "only 16-bit PCM"},
        {"float", WavLayout{.format = 3, .bits = 32}, "only 16-bit PCM"},
        {"three channels", WavLayout{.channels = 3}, "channel count 3"},
        {"no fmt", WavLayout{.withFmt = false}, "no fmt chunk"},
        {"short fmt", WavLayout{.fmtSize = 12}, "truncated fmt chunk"},
        {"no data", WavLayout{.withData = false}, "no sample data"},
        {"empty data", WavLayout{.samples = {}}, "no sample data"},
        {"zero rate", WavLayout{.rate = 0}, "sample rate"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a reason logged for an earlier case cannot satisfy this one.
        CapturedLog log;
        EXPECT_EQ(AudioClip::DecodeWav(BuildWav(c.wav), "broken.wav"), nullptr);
        EXPECT_TRUE(log.Contains("AudioClip: cannot load 'broken.wav'"))
            << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_TRUE(log.Contains(c.reason)) << (log.lines.empty() ? "" : log.lines[0]);
    }
}

TEST(AudioClip, GarbageTruncatedAndMissingFilesYieldNull) {
    CapturedLog log;
    EXPECT_EQ(AudioClip::DecodeWav({'R', 'I', 'F'}, "tiny.wav"), nullptr);
    EXPECT_TRUE(log.Contains("not a RIFF/WAVE file"));

    auto bytes = BuildWav({});
    // 12 bytes of RIFF header and 8 of chunk header leave just 10 of the 16 format bytes.
    bytes.resize(30);  // cut inside the fmt chunk
    EXPECT_EQ(AudioClip::DecodeWav(bytes, "cut.wav"), nullptr);
    EXPECT_TRUE(log.Contains("'cut.wav'"));

    const auto missing = TempFile("does_not_exist.wav");
    EXPECT_EQ(AudioClip::LoadWav(missing), nullptr);
    EXPECT_TRUE(log.Contains("file not found"));
    EXPECT_TRUE(log.Contains(missing.string()));
}

TEST(AudioClip, FromSamplesRejectsWhatTheMixerCannotPlay) {
    CapturedLog log;
    EXPECT_EQ(AudioClip::FromSamples({0.f, 0.f, 0.f}, 3, 48000, "x"), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({}, 1, 48000, "y"), nullptr);
    // One line for each rejected call: three channels, then no samples.
    EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace engine
