// platform.json in the data folder, read at start.
#include <cstddef>
#include <cstdint>

#include "engine/platform/PlatformSettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ClearScratch();
    fuzzing::WriteFile(fuzzing::Scratch() / "platform.json", data, size);
    // The settings object lives across inputs; starting from defaults keeps values read from an
    // earlier file from showing through where this one leaves them out.
    engine::platform::PlatformSettings::Current() = engine::platform::PlatformSettings{};
    (void)engine::platform::PlatformSettings::LoadFromDataFolder();
    return 0;
}
