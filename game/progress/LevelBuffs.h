#pragma once

#include "game/types/BuffId.h"

namespace game {

class BuffCatalog;

// The effects of the buffs active when the mission started, captured once when its player context wakes
// and read by the battle for the whole mission.
class LevelBuffs {
public:
    static constexpr float DefaultBoostMultiplier = 1.25f;
    static constexpr float DefaultWeakenedFraction = 0.75f;

    static bool EnemyOutlineEnabled() { return _enemyOutlineEnabled; }
    static void SetEnemyOutlineEnabled(bool v) { _enemyOutlineEnabled = v; }
    static float AmmoMultiplier() { return _ammoMultiplier; }
    static void SetAmmoMultiplier(float v) { _ammoMultiplier = v; }
    static float AllyHealthMultiplier() { return _allyHealthMultiplier; }
    static void SetAllyHealthMultiplier(float v) { _allyHealthMultiplier = v; }
    static float PlayerDamageMultiplier() { return _playerDamageMultiplier; }
    static void SetPlayerDamageMultiplier(float v) { _playerDamageMultiplier = v; }
    static float EnemySpawnHealthFraction() { return _enemySpawnHealthFraction; }
    static void SetEnemySpawnHealthFraction(float v) { _enemySpawnHealthFraction = v; }

    // Overwrites all five values from the buffs active now; the catalog may be none.
    static void CaptureForLevel(const BuffCatalog* catalog);
    static bool IsActiveThisLevel(BuffId id);
    // Back to the values of a process that never started a mission.
    static void Reset();

private:
    static inline bool _enemyOutlineEnabled = false;
    static inline float _ammoMultiplier = 1.f;
    static inline float _allyHealthMultiplier = 1.f;
    static inline float _playerDamageMultiplier = 1.f;
    static inline float _enemySpawnHealthFraction = 1.f;
};

}  // namespace game
