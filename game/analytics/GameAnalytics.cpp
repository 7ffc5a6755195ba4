/*
 * Turns game events into named SDK events with keyed parameters. The logging methods build their
 * parameters with Int and Text and hand them to Send, the single place that calls the SDK.
 * Percentages pass through SnapToTen first, so reports carry coarse steps rather than exact
 * values. No state is kept between calls.
 */
#include "game/analytics/GameAnalytics.h"

#include <cmath>
#include <vector>

#include "engine/platform/AnalyticsSdk.h"

namespace game {
namespace {

using engine::platform::AnalyticsParameter;
using engine::platform::AnalyticsSdk;
using engine::platform::AnalyticsValue;

// Widens to 64 bits, the integer type chosen here for the SDK's value.
AnalyticsParameter Int(const char* key, int value) {
    return {key, AnalyticsValue(static_cast<std::int64_t>(value))};
}
// An absent text keeps its key and sends an empty value, so it differs from a present but empty
// string.
AnalyticsParameter Text(const char* key, const std::optional<std::string>& value) {
    return {key, value ? AnalyticsValue(*value) : AnalyticsValue(std::monostate{})};
}

void Send(const std::string& name, std::vector<AnalyticsParameter> params = {}) {
    AnalyticsSdk::LogEvent(name, params);
}

}  // namespace

int GameAnalytics::SnapToTen(float percent) {
    // Must come before the clamp: both comparisons are false for not-a-number, which would then
    // reach the integer cast, where the result is undefined.
    if (std::isnan(percent)) return 0;
    const float clamped = percent < 0.f ? 0.f : (percent > 100.f ? 100.f : percent);
    // The integer division drops the last digit: 87.9 becomes 87, then 8, then 80. 100 stays 100,
    // and 250 is first clamped to 100.
    return static_cast<int>(clamped) / 10 * 10;
}

void GameAnalytics::LogGameStart() { Send("game_start"); }
void GameAnalytics::LogTutorStep(int stepNumber) {
    Send("tutor_step_complete", {Int("tutor_step", stepNumber)});
}
void GameAnalytics::LogMissionStart(int missionId) { Send("mission_start", {Int("mission_id", missionId)}); }
// This overload sends mission_end, while the longer one below sends mission_exit_lvl_ with the id;
// they are separate events.
void GameAnalytics::LogMissionExit(int missionId) { Send("mission_end", {Int("mission_id", missionId)}); }
void GameAnalytics::LogMissionFirstComplete(int missionId) {
    Send("mission_first_complete", {Int("mission_id", missionId)});
}
void GameAnalytics::LogBattleStartWeapon1(const std::optional<std::string>& weapon) {
    // The three weapon events begin with a capital M, unlike the other names here; changing the
    // case would send a different name.
    Send("Mission_start_with_weapon_cat1", {Text("weapon", weapon)});
}
void GameAnalytics::LogBattleStartWeapon2(const std::optional<std::string>& weapon) {
    Send("Mission_start_with_weapon_cat2", {Text("weapon", weapon)});
}
void GameAnalytics::LogBattleStartWeapon3(const std::optional<std::string>& weapon) {
    Send("Mission_start_with_weapon_cat3", {Text("weapon", weapon)});
}
void GameAnalytics::LogBuffActivated(int buffId) { Send("buff_activated", {Int("buff_id", buffId)}); }
void GameAnalytics::LogStarsEarned(int totalStars) { Send("stars_earned", {Int("stars_count", totalStars)}); }

void GameAnalytics::LogMissionLaunch(int missionId, const std::optional<std::string>& weaponCat1,
                                     const std::optional<std::string>& weaponCat2,
                                     const std::optional<std::string>& weaponCat3) {
    // The mission id is part of the event name, not a parameter: mission 7 sends
    // mission_launch_lvl_7.
    Send("mission_launch_lvl_" + std::to_string(missionId),
         {Text("weapon_cat1", weaponCat1), Text("weapon_cat2", weaponCat2), Text("weapon_cat3", weaponCat3)});
}

void GameAnalytics::LogMissionExit(int missionId, const std::optional<std::string>& exitReason,
                                   int unitsKilled, float ammoPercent, float allyHpPercent) {
    Send("mission_exit_lvl_" + std::to_string(missionId),
         {Text("exit_reason", exitReason), Int("units_killed", unitsKilled),
          Int("ammo_percent", SnapToTen(ammoPercent)), Int("ally_hp_percent", SnapToTen(allyHpPercent))});
}

void GameAnalytics::LogMissionCompleted(int missionId, int starsEarned, float ammoPercent,
                                        float allyHpPercent, int objectiveDone) {
    // For mission 3 with 45.5 percent ammo the name is mission_complete_lvl_3 and ammo_percent is
    // 40; stars and objective go out unchanged.
    Send("mission_complete_lvl_" + std::to_string(missionId),
         {Int("stars_count", starsEarned), Int("ammo_percent", SnapToTen(ammoPercent)),
          Int("ally_hp_percent", SnapToTen(allyHpPercent)), Int("objective_done", objectiveDone)});
}

void GameAnalytics::LogRewardAd(const std::optional<std::string>& placement) {
    Send("reward_ad_activated", {Text("ad_placement", placement)});
}

}  // namespace game
