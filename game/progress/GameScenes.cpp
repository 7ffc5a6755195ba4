/*
 * Builds a mission's scene name by zero-padding its number behind the fixed prefix.
 */
#include "game/progress/GameScenes.h"

#include <cstdio>

namespace game {

std::string GameScenes::GetLevelSceneName(int levelIndex) {
    // Fits any 32-bit int with its sign and terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", levelIndex);
    return std::string(LevelSceneNamePrefix) + digits;
}

}  // namespace game
