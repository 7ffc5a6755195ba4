/*
 * Translates category names in asset data into AudioCategory values, handing the caller's default
 * to the reader.
 */
#include "game/audio/AudioCategory.h"

#include "engine/assets/AssetReader.h"

namespace game {

AudioCategory ReadAudioCategory(const engine::AssetReader& r, const char* key, AudioCategory defaultValue) {
    // The names are data keys, so renaming one here breaks definitions that use it. A new category
    // needs a row here as well as in the enum.
    return r.Enum<AudioCategory>(key,
                                 {{"Ambient", AudioCategory::Ambient},
                                  {"PlayerWeapon", AudioCategory::PlayerWeapon},
                                  {"PlayerImpact", AudioCategory::PlayerImpact},
                                  {"EnemyWeapon", AudioCategory::EnemyWeapon},
                                  {"Death", AudioCategory::Death},
                                  {"UI", AudioCategory::UI},
                                  {"Special", AudioCategory::Special}},
                                 defaultValue);
}

}  // namespace game
