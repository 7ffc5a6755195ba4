/*
 * Turns a mission's asset record into its ammunition table and answers lookups on it. Parse fills
 * the slots first, because every preset entry is then checked against them through TryGetSlot; the
 * lookups only read the result. Weapons are compared by pointer throughout, so callers must pass
 * the very config objects that the asset references resolved to, not copies of them.
 */
#include "game/battle/LevelAmmoConfig.h"

#include <algorithm>
#include <limits>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

namespace {

bool Contains(const std::vector<const WeaponConfigBase*>& list, const WeaponConfigBase* weapon) {
    return std::find(list.begin(), list.end(), weapon) != list.end();
}

}  // namespace

std::vector<const WeaponConfigBase*> LevelAmmoConfig::EnumerateWeapons() const {
    std::vector<const WeaponConfigBase*> out;
    for (const MasterSlot& slot : slots)
        if (slot.weapon) out.push_back(slot.weapon.get());
    return out;
}

// Order does not matter: a preset matches when it has as many weapons as the loadout and each of
// them is in it. This equals a set comparison only because Parse refuses a weapon listed twice in
// one preset. With a preset {A, B}, the loadout {B, A} matches, while {A} and {A, B, C} fail on
// size.
const LevelAmmoConfig::LoadoutAmmoPreset* LevelAmmoConfig::TryGetPresetForLoadout(
    const std::vector<const WeaponConfigBase*>& activeLoadout) const {
    if (activeLoadout.empty()) return nullptr;
    for (const LoadoutAmmoPreset& preset : loadoutPresets) {
        if (preset.weapons.empty() || preset.weapons.size() != activeLoadout.size()) continue;
        const bool all = std::all_of(preset.weapons.begin(), preset.weapons.end(), [&](const WeaponRef& w) {
            return w && Contains(activeLoadout, w.get());
        });
        if (all) return &preset;
    }
    return nullptr;
}

// The lowest slot wins when a weapon sits in two, so that slot's weight and damage override are
// the ones seen.
const LevelAmmoConfig::MasterSlot* LevelAmmoConfig::TryGetSlot(const WeaponConfigBase* weapon) const {
    if (!weapon) return nullptr;
    for (const MasterSlot& slot : slots)
        if (slot.weapon.get() == weapon) return &slot;
    return nullptr;
}

// A weapon without a slot adds nothing and one passed twice counts twice: slots weighing 2 and 1
// plus an unslotted weapon give 3. Negative weights, which code can still write to the public
// field, count as 0.
float LevelAmmoConfig::SumWeightsForPresent(const std::vector<const WeaponConfigBase*>& weapons) const {
    float sum = 0.f;
    for (const WeaponConfigBase* w : weapons)
        if (const MasterSlot* slot = TryGetSlot(w)) sum += std::max(0.f, slot->weight);
    return sum;
}

std::shared_ptr<LevelAmmoConfig> LevelAmmoConfig::Parse(const engine::AssetReader& r) {
    auto config = std::make_shared<LevelAmmoConfig>();
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    constexpr int kNoIntLimit = std::numeric_limits<int>::max();
    config->baseScaling = r.FloatInRange("baseScaling", config->baseScaling, 0.01f, kNoLimit);
    config->totalBaseHpSnapshot = r.IntInRange("totalBaseHpSnapshot", 0, 0, kNoIntLimit);

    const std::vector<engine::AssetReader> slots = r.Objects("slots");
    // The loop below indexes a fixed array of MaxSlots elements by record position, so the count
    // is checked before it.
    if (static_cast<int>(slots.size()) > MaxSlots)
        r.Fail("slots", "at most " + std::to_string(MaxSlots) + " master slots");
    // Slots beyond the listed records keep their defaults, a null weapon among them, and the
    // lookups pass over those.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        MasterSlot& slot = config->slots[i];
        slot.weapon = slots[i].Reference<WeaponConfigBase>("weapon", WeaponConfigBase::Kind);
        slot.weight = slots[i].FloatInRange("weight", 1.f, 0.f, kNoLimit);
        slot.damageOverride = slots[i].IntInRange("damageOverride", 0, 0, kNoIntLimit);
    }

    // A preset lists its weapons with their rounds: {"label": "1+2", "rounds": [{"weapon": "MachineGun",
    // "ammo": 300}, ...]}.
    for (const engine::AssetReader& p : r.Objects("loadoutPresets")) {
        LoadoutAmmoPreset preset;
        preset.label = p.String("label");
        const std::vector<engine::AssetReader> rounds = p.Objects("rounds");
        if (rounds.empty()) p.Fail("rounds", "a preset needs at least one weapon");
        for (const engine::AssetReader& entry : rounds) {
            WeaponRef weapon = entry.Reference<WeaponConfigBase>("weapon", WeaponConfigBase::Kind);
            if (!weapon) entry.Fail("weapon", "a preset entry names no weapon");
            if (!config->TryGetSlot(weapon.get()))
                entry.Fail("weapon", engine::AssetReader::Quoted(weapon->AssetName()) +
                                         " is in no master slot of this mission");
            for (const WeaponRef& earlier : preset.weapons)
                if (earlier == weapon)
                    entry.Fail("weapon",
                               engine::AssetReader::Quoted(weapon->AssetName()) + " is listed twice");
            const int ammo = entry.Int("ammo", 0);
            if (ammo < -1)
                entry.Fail("ammo", "rounds are -1 (unlimited) or more, not " + std::to_string(ammo));
            // Both lists grow together, since the ammo at an index belongs to the weapon at that
            // index.
            preset.weapons.push_back(std::move(weapon));
            preset.ammo.push_back(ammo);
        }
        config->loadoutPresets.push_back(std::move(preset));
    }
    return config;
}

void LevelAmmoConfig::RegisterDefinitions(engine::AssetDatabase& database) {
    database.RegisterKind<LevelAmmoConfig>(std::string(Kind), &LevelAmmoConfig::Parse);
}

}  // namespace game
