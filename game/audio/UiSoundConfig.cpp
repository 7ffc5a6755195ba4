/*
 * Builds the interface's sound set by resolving three references of kind "sounds", each under its
 * own key, into shared pointers that the set holds.
 */
#include "game/audio/UiSoundConfig.h"

#include "engine/assets/AssetReader.h"
#include "game/audio/SoundEvent.h"

namespace game {

std::shared_ptr<UiSoundConfig> UiSoundConfig::Parse(const engine::AssetReader& r) {
    auto c = std::make_shared<UiSoundConfig>();
    c->buttonClick = r.Reference<SoundEvent>("buttonClick", "sounds");
    c->weaponEquip = r.Reference<SoundEvent>("weaponEquip", "sounds");
    c->weaponUnequip = r.Reference<SoundEvent>("weaponUnequip", "sounds");
    return c;
}

}  // namespace game
