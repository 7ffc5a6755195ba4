// A WAV clip as the sound loader reads it from the generated folder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sound/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)fuzzing::Scratch();
    const std::vector<unsigned char> bytes(data, data + size);
    if (auto clip = engine::AudioClip::DecodeWav(bytes, "fuzz.wav")) {
        volatile double length = clip->length();
        (void)length;
    }
    return 0;
}
