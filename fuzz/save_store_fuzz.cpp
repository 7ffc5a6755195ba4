// A save file of the store (engine SaveFile) and the progress save built on it: every typed read, a write
// back into the same file, and the progress save's sums.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/storage/SaveFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/progress/FileProgressSave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ClearScratch();
    const auto path = fuzzing::Scratch() / "KorvanthProgress.json";
    fuzzing::WriteFile(path, data, size);
    const engine::SaveFile file(path);
    for (const char* key :
         {"a", "Korvanth_UnlockedLevelIndex", "Korvanth_BonusStars", "KorvanthBuff_Expiry_0"}) {
        (void)file.Load<std::int32_t>(key, 0);
        (void)file.Load<std::int64_t>(key, 0);
        (void)file.Load<bool>(key, false);
        (void)file.Load<std::string>(key, std::string());
        (void)file.KeyExists(key);
    }
    (void)file.Save("a", std::int32_t{1});
    (void)file.Load<std::int32_t>("a", 0);

    fuzzing::WriteFile(path, data, size);
    game::FileProgressSave progress;
    (void)progress.GetUnlockedLevelIndex();
    (void)progress.GetLevelBestStars(1);
    (void)progress.GetBonusStars();
    progress.AddBonusStars(1);
    (void)progress.GetBonusStars();
    return 0;
}
