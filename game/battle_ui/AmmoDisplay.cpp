/*
 * Keeps one text in step with the ammunition of one weapon. Start resolves the inventory and the
 * text where the scene left them empty, then subscribes to changes. The event and the per-frame
 * update both end in Refresh, which compares weapon and amount with the last written pair, so
 * repeated calls are cheap.
 */
#include "game/battle_ui/AmmoDisplay.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/WeaponSystem.h"

namespace game {

void AmmoDisplay::Start() {
    if (!ammoInventory) {
        PlayerContext* context = PlayerContext::Instance();
        if (!context) context = engine::SceneManager::FindFirst<PlayerContext>();
        if (context) {
            game::AmmoInventory* inventory = context->AmmoInventory();
            // The weapon system is asked only when the context has no inventory of its own.
            if (!inventory && context->WeaponSystem()) inventory = context->WeaponSystem()->AmmoInventory();
            ammoInventory = inventory;
        }
    }
    if (!ammoText) ammoText = GetComponentInChildren<engine::Text>(true);
    if (game::AmmoInventory* inventory = ammoInventory.Get()) {
        inventory->OnAmmoChanged += {this, &AmmoDisplay::OnAmmoChanged};
        _subscribed = inventory;
    }
    Refresh();
}

void AmmoDisplay::OnDestroy() {
    // Detaches from the inventory that was actually subscribed to, as the public ammoInventory may
    // have been reassigned since.
    if (game::AmmoInventory* inventory = _subscribed.Get())
        inventory->OnAmmoChanged -= {this, &AmmoDisplay::OnAmmoChanged};
    _subscribed.Reset();
}

void AmmoDisplay::OnAmmoChanged(const WeaponConfigBase&, int, bool) { Refresh(); }

void AmmoDisplay::Update() { Refresh(); }

void AmmoDisplay::Refresh() {
    engine::Text* text = ammoText.Get();
    if (!text) return;
    const game::AmmoInventory* inventory = ammoInventory.Get();
    if (!inventory || !weaponToShow) {
        // Forgetting the last pair forces a write when the weapon returns, even with the same
        // amount as before.
        _lastWeapon = nullptr;
        _lastAmmo = INT_MIN;
        if (!text->text.empty()) text->SetText({});
        return;
    }
    const int amount = inventory->GetAmmo(weaponToShow.get());
    if (weaponToShow.get() == _lastWeapon && amount == _lastAmmo) return;
    _lastWeapon = weaponToShow.get();
    _lastAmmo = amount;
    // A negative amount means unlimited: -1 shows unlimitedString, while 0 shows "0".
    text->SetText(amount < 0 ? unlimitedString : std::to_string(amount));
}

}  // namespace game
