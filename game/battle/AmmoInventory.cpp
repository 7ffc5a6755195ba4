/*
 * Tracks rounds per weapon in a small table where a positive count is finite, 0 is empty and a
 * negative one is unlimited. InitFromConfig fills the table from the preset that ChoosePreset
 * finds, and Consume and AddAmmo change it and report through OnAmmoChanged. While the table does
 * not come from the arsenal's own loadout, each loadout change fills it again; once it does, the
 * listener is dropped and the counts stand.
 */
#include "game/battle/AmmoInventory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/progress/LevelBuffs.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

namespace {

// Leaves 0 and negative counts alone, so empty stays empty and unlimited stays unlimited.
// Fractions round up: 5 rounds at 1.25 make 6.25, hence 7. The negated comparison also turns away
// a NaN multiplier, and the cap is the largest float below 2^31, so the cast stays in range.
int Buffed(int rounds) {
    const float multiplier = LevelBuffs::AmmoMultiplier();
    if (rounds <= 0 || !(multiplier > 1.f)) return rounds;
    const float product = multiplier * static_cast<float>(rounds);
    return static_cast<int>(std::min(std::ceil(product), 2147483520.f));
}

}  // namespace

bool AmmoInventory::HasAmmo(const WeaponConfigBase* weapon) const {
    if (!weapon) return false;
    for (const auto& [w, rounds] : _ammoByWeapon)
        if (w == weapon) return rounds != 0;
    return true;
}

int AmmoInventory::GetAmmo(const WeaponConfigBase* weapon) const {
    if (!weapon) return 0;
    for (const auto& [w, rounds] : _ammoByWeapon)
        if (w == weapon) return rounds;
    return -1;
}

// Tells whether a shot may be fired and takes a round only from a finite count. The count is
// lowered before the event, so listeners receive the rounds that remain; unlimited weapons raise
// no event, as nothing changes for them.
bool AmmoInventory::Consume(const WeaponConfigBase* weapon) {
    if (!weapon) return false;
    for (auto& [w, rounds] : _ammoByWeapon) {
        if (w != weapon) continue;
        if (rounds < 0) return true;
        if (rounds == 0) return false;
        --rounds;
        OnAmmoChanged.Invoke(*weapon, rounds, false);
        return true;
    }
    return true;
}

void AmmoInventory::AddAmmo(const WeaponConfigBase* weapon, int amount) {
    if (amount <= 0 || !weapon) return;
    for (auto& [w, rounds] : _ammoByWeapon) {
        if (w != weapon || rounds < 0) continue;
        // Adding in 64 bits lets the sum be capped at the largest int instead of overflowing.
        rounds = static_cast<int>(std::min<long long>(static_cast<long long>(rounds) + amount, 2147483647LL));
        OnAmmoChanged.Invoke(*weapon, rounds, false);
        return;
    }
}

// Sets fromLoadout only when the arsenal's own selection finds a preset. InitFromConfig relies on
// this to decide whether later loadout changes may still replace the table.
const LevelAmmoConfig::LoadoutAmmoPreset* AmmoInventory::ChoosePreset(const LevelAmmoConfig& config,
                                                                      bool& fromLoadout) const {
    fromLoadout = false;
    std::vector<const WeaponConfigBase*> loadout;
    for (const auto& w : ArsenalWeaponSelection::Selected())
        if (w) loadout.push_back(w.get());
    if (!loadout.empty()) {
        if (const auto* preset = config.TryGetPresetForLoadout(loadout)) {
            fromLoadout = true;
            return preset;
        }
    }
    loadout.clear();
    for (const WeaponConfigBase* w : config.EnumerateWeapons())
        if (w->starsRequiredToUnlock == 0 && std::find(loadout.begin(), loadout.end(), w) == loadout.end())
            loadout.push_back(w);
    return loadout.empty() ? nullptr : config.TryGetPresetForLoadout(loadout);
}

void AmmoInventory::InitFromConfig(const std::shared_ptr<const LevelAmmoConfig>& config) {
    // Clearing comes before the null check, so a null configuration leaves no weapon tracked and
    // therefore all of them unlimited.
    _ammoByWeapon.clear();
    _initConfig = config;
    if (!config) return;
    _initialized = true;
    bool fromLoadout = false;
    const LevelAmmoConfig::LoadoutAmmoPreset* preset = ChoosePreset(*config, fromLoadout);
    if (preset && !preset->weapons.empty() && !preset->ammo.empty()) {
        // Weapons and counts pair up by index, and the shorter list sets the length: 3 weapons
        // with 2 counts track the first 2.
        const std::size_t n = std::min(preset->weapons.size(), preset->ammo.size());
        for (std::size_t i = 0; i < n; ++i) {
            const WeaponConfigBase* weapon = preset->weapons[i].get();
            if (!weapon) continue;
            const int rounds = Buffed(preset->ammo[i]);
            _ammoByWeapon.emplace_back(weapon, rounds);
            OnAmmoChanged.Invoke(*weapon, rounds, rounds < 0);
        }
        if (fromLoadout) {
            // The flag keeps Subscribe from listening again on a later enable; otherwise a loadout
            // change in mid-mission would refill the table and give back spent rounds.
            _initializedFromActiveLoadout = true;
            Unsubscribe();
        }
        return;
    }
    engine::LogWarning("AmmoInventory: для " + config->AssetName() +
                       " немає валідних loadout-пресетів (порожній master pool або не запускався "
                       "Scan+Recalculate у LevelDescription). Тимчасово видаю безліміт.");
    // Listing each weapon at -1 allows the same shots as leaving it out, but lets listeners hear
    // that it is unlimited.
    for (const WeaponConfigBase* weapon : config->EnumerateWeapons()) {
        _ammoByWeapon.emplace_back(weapon, -1);
        OnAmmoChanged.Invoke(*weapon, -1, true);
    }
}

// Starting rounds are not stored but worked out again through ChoosePreset and Buffed, so the
// result rests on the current loadout and buff. With 30 of 40 and 10 of 60 rounds left, the answer
// is 40 of 100, or 40.
float AmmoInventory::GetTotalAmmoPercent() const {
    bool fromLoadout = false;
    const LevelAmmoConfig::LoadoutAmmoPreset* preset =
        _initConfig ? ChoosePreset(*_initConfig, fromLoadout) : nullptr;
    const auto startingRounds = [preset](const WeaponConfigBase* weapon) {
        if (!preset) return 0;
        const std::size_t n = std::min(preset->weapons.size(), preset->ammo.size());
        for (std::size_t i = 0; i < n; ++i)
            if (preset->weapons[i].get() == weapon) return Buffed(preset->ammo[i]);
        return 0;
    };
    long long left = 0;
    long long start = 0;
    for (const auto& [weapon, rounds] : _ammoByWeapon) {
        if (rounds < 0) continue;
        const int initial = startingRounds(weapon);
        // A weapon without starting rounds stays out of both sums, because rounds added to it
        // later have nothing to be measured against.
        if (initial < 1) continue;
        left += rounds;
        start += initial;
    }
    if (start <= 0) return -1.f;
    // Added ammunition can lift the rounds left above the start; the clamp then holds the result
    // at 100.
    return std::clamp(static_cast<float>(left) / static_cast<float>(start), 0.f, 1.f) * 100.f;
}

void AmmoInventory::SetAmmoConfig(std::shared_ptr<const LevelAmmoConfig> config) {
    levelAmmoConfig = std::move(config);
    InitFromConfig(levelAmmoConfig);
    // InitFromConfig returns before setting this when the configuration is null, yet a null one
    // given here is also a finished setup that Start must not redo.
    _initialized = true;
}

void AmmoInventory::SetInfiniteAmmo() {
    // The configuration has to go as well, or the next loadout change would fill the table with
    // finite counts again.
    levelAmmoConfig.reset();
    _initConfig.reset();
    _ammoByWeapon.clear();
    _initialized = true;
}

void AmmoInventory::Subscribe() {
    if (_subscribedToLoadoutChanges || _initializedFromActiveLoadout) return;
    ArsenalWeaponSelection::SelectedChanged.Add({this, &AmmoInventory::OnLoadoutChanged});
    _subscribedToLoadoutChanges = true;
}

void AmmoInventory::Unsubscribe() {
    if (!_subscribedToLoadoutChanges) return;
    ArsenalWeaponSelection::SelectedChanged.Remove({this, &AmmoInventory::OnLoadoutChanged});
    _subscribedToLoadoutChanges = false;
}

void AmmoInventory::OnEnable() { Subscribe(); }
void AmmoInventory::OnDisable() { Unsubscribe(); }

void AmmoInventory::Start() {
    if (!_initialized && levelAmmoConfig) InitFromConfig(levelAmmoConfig);
}

void AmmoInventory::OnLoadoutChanged() {
    if (_initializedFromActiveLoadout) {
        Unsubscribe();
        return;
    }
    if (levelAmmoConfig) InitFromConfig(levelAmmoConfig);
}

}  // namespace game
