#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/battle/LevelAmmoConfig.h"

namespace game {

class WeaponConfigBase;

// Rounds left per weapon for the mission, from the preset of the mission's ammunition configuration that
// matches the arsenal's loadout, raised by the ammunition buff. An untracked weapon, or one at -1, is
// unlimited.
class AmmoInventory final : public engine::Component {
public:
    std::shared_ptr<const LevelAmmoConfig> levelAmmoConfig;

    // (weapon, rounds, isUnlimited)
    engine::Event<const WeaponConfigBase&, int, bool> OnAmmoChanged;

    bool HasAmmo(const WeaponConfigBase* weapon) const;
    int GetAmmo(const WeaponConfigBase* weapon) const;
    bool Consume(const WeaponConfigBase* weapon);
    void AddAmmo(const WeaponConfigBase* weapon, int amount);
    // The share of the starting finite rounds left, 0..100; -1 when no finite rounds are tracked.
    float GetTotalAmmoPercent() const;

    void InitFromConfig(const std::shared_ptr<const LevelAmmoConfig>& config);
    void SetAmmoConfig(std::shared_ptr<const LevelAmmoConfig> config);
    void SetInfiniteAmmo();

    const LevelAmmoConfig* Config() const { return levelAmmoConfig.get(); }
    bool InitializedFromActiveLoadout() const { return _initializedFromActiveLoadout; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnLoadoutChanged();
    void Subscribe();
    void Unsubscribe();
    // The preset for the arsenal's loadout, else for the master weapons that need no stars.
    const LevelAmmoConfig::LoadoutAmmoPreset* ChoosePreset(const LevelAmmoConfig& config,
                                                           bool& fromLoadout) const;

    std::vector<std::pair<const WeaponConfigBase*, int>> _ammoByWeapon;
    std::shared_ptr<const LevelAmmoConfig> _initConfig;  // the configuration the table was filled from
    bool _initialized = false;
    bool _initializedFromActiveLoadout = false;
    bool _subscribedToLoadoutChanges = false;
};

}  // namespace game
