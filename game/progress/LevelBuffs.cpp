/*
 * Takes a snapshot of the active buffs as plain static values for the battle to read.
 * CaptureForLevel asks BuffProgress which buffs run and the catalog how strong they are; later
 * expiries do not change the values until the next capture or Reset.
 */
#include "game/progress/LevelBuffs.h"

#include "game/progress/BuffCatalog.h"
#include "game/progress/BuffProgress.h"

namespace game {
namespace {

// Inactive gives 1, which changes nothing; active without a catalog or entry gives the default
// 1.25.
float BoostOf(const BuffCatalog* catalog, BuffId id) {
    if (!BuffProgress::IsActive(id)) return 1.f;
    const BuffConfig* entry = catalog ? catalog->FindById(id) : nullptr;
    return entry ? entry->BoostMultiplier() : LevelBuffs::DefaultBoostMultiplier;
}

}  // namespace

void LevelBuffs::CaptureForLevel(const BuffCatalog* catalog) {
    _enemyOutlineEnabled = BuffProgress::IsActive(BuffId::EnemyOutline);
    _ammoMultiplier = BoostOf(catalog, BuffId::AmmoBoost);
    _allyHealthMultiplier = BoostOf(catalog, BuffId::AllyHealthBoost);
    _playerDamageMultiplier = BoostOf(catalog, BuffId::WeaponDamageBoost);
    if (!BuffProgress::IsActive(BuffId::EnemyWeakenedSpawn)) {
        // Full health, the neutral value for this buff.
        _enemySpawnHealthFraction = 1.f;
    } else {
        const BuffConfig* entry = catalog ? catalog->FindById(BuffId::EnemyWeakenedSpawn) : nullptr;
        _enemySpawnHealthFraction = entry ? entry->SpawnHealthFraction() : DefaultWeakenedFraction;
    }
}

bool LevelBuffs::IsActiveThisLevel(BuffId id) {
    switch (id) {
        case BuffId::EnemyOutline:
            return _enemyOutlineEnabled;
        case BuffId::AmmoBoost:
            // Judged from the captured number, not the clock: an active buff with a boost of 0
            // percent has a multiplier of 1 and reports false.
            return _ammoMultiplier > 1.f;
        case BuffId::AllyHealthBoost:
            return _allyHealthMultiplier > 1.f;
        case BuffId::WeaponDamageBoost:
            return _playerDamageMultiplier > 1.f;
        case BuffId::EnemyWeakenedSpawn:
            return _enemySpawnHealthFraction < 1.f;
    }
    // Reached only by a value that matches no enumerator above.
    return false;
}

void LevelBuffs::Reset() {
    _enemyOutlineEnabled = false;
    _ammoMultiplier = 1.f;
    _allyHealthMultiplier = 1.f;
    _playerDamageMultiplier = 1.f;
    _enemySpawnHealthFraction = 1.f;
}

}  // namespace game
