#pragma once
#include <cstdint>
#include <filesystem>

#include "engine/core/Result.h"

namespace engine {

// The folder that holds save files, stored preferences and the analytics log: the app's --data-dir, else
// $XDG_DATA_HOME/korvanth, else ~/.local/share/korvanth. Created on demand, never at resolution.
class DataFolder {
public:
    // An empty path drops the override and goes back to the environment.
    static void SetDataDir(std::filesystem::path dir);
    static std::filesystem::path Dir();
    // Creates the folder (and its parents) when missing.
    [[nodiscard]] static Result<std::filesystem::path> EnsureExists();
    // Changes whenever SetDataDir is called, so cached state tied to the old folder can notice.
    static std::uint64_t Generation();

    static constexpr const char* kLockFileName = "korvanth.lock";
    // Claims the folder for this process, for the rest of its life: an advisory lock on "korvanth.lock" in
    // it, which the OS drops when the process ends, however it ends. Fails, saying so, while another
    // process holds it. Creates the folder when missing. Claiming the same folder again is fine.
    [[nodiscard]] static Result<void> ClaimForThisProcess();
};

}  // namespace engine
