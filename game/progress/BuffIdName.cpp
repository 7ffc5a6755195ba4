/*
 * Maps a BuffId to its name through a switch over the enumerators; a value that matches no case,
 * such as one cast from an integer, gives "Unknown".
 */
#include "game/progress/BuffIdName.h"

namespace game {

std::string_view BuffIdName(BuffId id) {
    switch (id) {
        case BuffId::EnemyOutline:
            return "EnemyOutline";
        case BuffId::AmmoBoost:
            return "AmmoBoost";
        case BuffId::AllyHealthBoost:
            return "AllyHealthBoost";
        case BuffId::WeaponDamageBoost:
            return "WeaponDamageBoost";
        case BuffId::EnemyWeakenedSpawn:
            return "EnemyWeakenedSpawn";
    }
    return "Unknown";
}

}  // namespace game
