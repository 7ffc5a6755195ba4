#pragma once
#include <memory>

#include "engine/assets/Asset.h"

namespace engine {
class AssetReader;
}

namespace game {

class SoundEvent;

// The interface's sound set: button click, weapon equip and unequip. Definition kind "ui_sounds".
class UiSoundConfig : public engine::Asset {
public:
    std::shared_ptr<const SoundEvent> buttonClick;
    std::shared_ptr<const SoundEvent> weaponEquip;
    std::shared_ptr<const SoundEvent> weaponUnequip;

    const SoundEvent* ButtonClick() const { return buttonClick.get(); }
    const SoundEvent* WeaponEquip() const { return weaponEquip.get(); }
    const SoundEvent* WeaponUnequip() const { return weaponUnequip.get(); }

    static std::shared_ptr<UiSoundConfig> Parse(const engine::AssetReader& reader);
};

}  // namespace game
