#pragma once
#include <string>

namespace game {

// How a mission ended; copied by value to the results screen and onto the meta bus.
struct LevelResult {
    bool IsWin = false;
    int LevelIndex = 0;  // 1-based mission number
    int EnemiesKilled = 0;
    int EnemiesTotal = 0;
    int StarsEarned = 0;       // 0 for a loss
    std::string DefeatReason;  // empty for a win

    static LevelResult CreateWin(int levelIndex, int killed, int total, int starsEarned) {
        return LevelResult{true, levelIndex, killed, total, starsEarned, std::string()};
    }
    // A null reason becomes the empty string.
    static LevelResult CreateLose(int levelIndex, int killed, int total, const char* defeatReason) {
        return LevelResult{false, levelIndex, killed,
                           total, 0,          defeatReason ? std::string(defeatReason) : std::string()};
    }
    static LevelResult CreateLose(int levelIndex, int killed, int total, std::string defeatReason) {
        return LevelResult{false, levelIndex, killed, total, 0, std::move(defeatReason)};
    }
};

}  // namespace game
