#pragma once
#include <filesystem>

namespace engine {

// Where the game finds its data. Content holds the authored sources (JSON definitions, recipes, fonts copied
// in); Generated holds what the build made from them (sound clips, sprite images). Each can be overridden
// by the environment (KORVANTH_CONTENT, KORVANTH_GENERATED) or by the app at start.
class Paths {
public:
    static std::filesystem::path ContentDir();
    static std::filesystem::path GeneratedDir();
    static void SetContentDir(std::filesystem::path dir);
    static void SetGeneratedDir(std::filesystem::path dir);
};

}  // namespace engine
