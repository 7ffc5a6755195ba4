#pragma once

namespace game {

// The kind of a weapon and of what it fires; also the index of the weapon's drum slot (0 to 2).
enum class ProjectileType : int {
    Bullet = 0,
    Rocket = 1,
    GuidedRocket = 2,
};

}  // namespace game
