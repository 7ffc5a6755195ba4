#pragma once
#include <optional>
#include <string>

namespace game {

// The game's one door to the analytics SDK: one operation per event, fixed names and keys.
class GameAnalytics {
public:
    static void LogGameStart();
    static void LogTutorStep(int stepNumber);
    static void LogMissionStart(int missionId);
    static void LogMissionExit(int missionId);
    static void LogMissionFirstComplete(int missionId);
    static void LogBattleStartWeapon1(const std::optional<std::string>& weapon);
    static void LogBattleStartWeapon2(const std::optional<std::string>& weapon);
    static void LogBattleStartWeapon3(const std::optional<std::string>& weapon);
    static void LogBuffActivated(int buffId);
    static void LogStarsEarned(int totalStars);
    static void LogMissionLaunch(int missionId, const std::optional<std::string>& weaponCat1,
                                 const std::optional<std::string>& weaponCat2,
                                 const std::optional<std::string>& weaponCat3);
    static void LogMissionExit(int missionId, const std::optional<std::string>& exitReason, int unitsKilled,
                               float ammoPercent, float allyHpPercent);
    static void LogMissionCompleted(int missionId, int starsEarned, float ammoPercent, float allyHpPercent,
                                    int objectiveDone);
    static void LogRewardAd(const std::optional<std::string>& placement);

    // 0..100, truncated, cut down to a multiple of ten; not-a-number gives 0.
    static int SnapToTen(float percent);
};

}  // namespace game
