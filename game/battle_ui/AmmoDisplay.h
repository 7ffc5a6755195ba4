#pragma once
#include <climits>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

class AmmoInventory;
class WeaponConfigBase;

// One ammunition counter: the remaining rounds of one weapon, "∞" when unlimited. Follows the inventory's
// change event; the text is written only when the figure changes.
class AmmoDisplay final : public engine::Component {
public:
    std::shared_ptr<const WeaponConfigBase> weaponToShow;
    std::string unlimitedString = "\xE2\x88\x9E";
    engine::Ref<game::AmmoInventory> ammoInventory;  // empty: the player context's
    engine::Ref<engine::Text> ammoText;              // empty: the first text on or below the counter

    void Refresh();

private:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnAmmoChanged(const WeaponConfigBase& weapon, int amount, bool unlimited);

    engine::Ref<game::AmmoInventory> _subscribed;
    const WeaponConfigBase* _lastWeapon = nullptr;
    int _lastAmmo = INT_MIN;
};

}  // namespace game
