#pragma once
#include <cstdint>

namespace game {

// Which destruction sound family a kill reports.
enum class EnemyType : std::uint8_t { Infantry = 0, Vehicle = 1 };

}  // namespace game
