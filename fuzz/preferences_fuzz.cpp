// The stored preferences, "preferences.json": read, looked up, written back.
#include <cstddef>
#include <cstdint>

#include "engine/storage/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ClearScratch();
    fuzzing::WriteFile(fuzzing::Scratch() / "preferences.json", data, size);
    // The preferences outlive a single input, so the file just written has to be loaded in place
    // of the previous contents.
    engine::PlayerPrefs::Reload();
    (void)engine::PlayerPrefs::GetInt("TutorialStageIndex", 0);
    (void)engine::PlayerPrefs::HasKey("a");
    engine::PlayerPrefs::SetInt("fuzz", 1);
    (void)engine::PlayerPrefs::Save();
    // Loading again makes the lookup below depend on what Save wrote, not on the value still in
    // memory.
    engine::PlayerPrefs::Reload();
    (void)engine::PlayerPrefs::GetInt("fuzz", 0);
    return 0;
}
