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
};

}  // namespace engine
