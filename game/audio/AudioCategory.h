#pragma once
#include <cstdint>

namespace game {

enum class AudioCategory : std::uint8_t {
    Ambient = 0,
    PlayerWeapon = 1,
    PlayerImpact = 2,
    EnemyWeapon = 3,
    Death = 4,
    UI = 5,
    Special = 6,
};
inline constexpr int kAudioCategoryCount = 7;

}  // namespace game

namespace engine {
class AssetReader;
}

namespace game {
// Reads a category by its name ("Ambient", "PlayerWeapon", ...) from a definition.
AudioCategory ReadAudioCategory(const engine::AssetReader& reader, const char* key,
                                AudioCategory defaultValue);
}  // namespace game
