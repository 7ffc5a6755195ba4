#pragma once
#include <cstdint>

namespace game {

// Names a buff in the definitions, the buff save (by decimal value), the meta events and the mission
// snapshot.
enum class BuffId : std::uint8_t {
    EnemyOutline = 0,
    AmmoBoost = 1,
    AllyHealthBoost = 2,
    WeaponDamageBoost = 3,
    EnemyWeakenedSpawn = 4,
};

inline constexpr int kBuffIdCount = 5;

}  // namespace game
