#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {
class AssetDatabase;
class AssetReader;
}  // namespace engine

namespace game {

class WeaponConfigBase;

// A mission's ammunition: up to three master-slot weapons and, for every combination of them that a loadout
// can bring, the rounds of each. The presets are computed when the mission is authored (the slots share
// baseScaling x totalBaseHpSnapshot by weight); the game only looks them up. Definition kind "ammo_configs".
class LevelAmmoConfig : public engine::Asset {
public:
    static constexpr std::string_view Kind = "ammo_configs";
    static constexpr int MaxSlots = 3;
    using WeaponRef = std::shared_ptr<const WeaponConfigBase>;

    struct MasterSlot {
        WeaponRef weapon;  // null: an empty slot, in no loadout
        float weight = 1.f;
        int damageOverride = 0;
    };
    struct LoadoutAmmoPreset {
        std::vector<WeaponRef> weapons;
        std::vector<int> ammo;  // parallel to weapons; -1 = unlimited
        std::string label;
    };

    float baseScaling = 1.5f;
    std::array<MasterSlot, MaxSlots> slots;
    int totalBaseHpSnapshot = 0;
    std::vector<LoadoutAmmoPreset> loadoutPresets;

    // The non-null master-slot weapons in slot order (a weapon in two slots is listed twice).
    std::vector<const WeaponConfigBase*> EnumerateWeapons() const;
    // The first preset with exactly the loadout's weapons; null when none.
    const LoadoutAmmoPreset* TryGetPresetForLoadout(
        const std::vector<const WeaponConfigBase*>& activeLoadout) const;
    const MasterSlot* TryGetSlot(const WeaponConfigBase* weapon) const;
    float SumWeightsForPresent(const std::vector<const WeaponConfigBase*>& weapons) const;

    float BaseScaling() const { return baseScaling; }
    int TotalBaseHpSnapshot() const { return totalBaseHpSnapshot; }

    static std::shared_ptr<LevelAmmoConfig> Parse(const engine::AssetReader& reader);
    static void RegisterDefinitions(engine::AssetDatabase& database);
};

}  // namespace game
