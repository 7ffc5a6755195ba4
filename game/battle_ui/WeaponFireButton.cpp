#include "game/battle_ui/WeaponFireButton.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/WeaponSystem.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

void WeaponFireButton::Awake() { ResolveWeaponSystem(); }

game::WeaponSystem* WeaponFireButton::ResolveWeaponSystem() {
    if (game::WeaponSystem* own = weaponSystem.Get()) return own;
    if (PlayerContext* context = PlayerContext::Instance()) weaponSystem = context->WeaponSystem();
    return weaponSystem.Get();
}

void WeaponFireButton::RefreshResolvedWeaponForScene() {
    WeaponRef candidate;
    if (useArsenalSelection) candidate = ArsenalWeaponSelection::GetWeaponInDrumSlot(arsenalDrumSlotIndex);
    if (!candidate) candidate = weapon;
    const bool accepted = candidate && ArsenalWeaponSelection::IsAllowed(candidate.get()) &&
                          candidate->IsUnlockedByStars(&PlayerProgress::Instance(),
                                                       levelsConfigForWeaponUnlock.get());
    _resolvedWeaponForScene = accepted ? std::move(candidate) : nullptr;
}

void WeaponFireButton::Fire() {
    if (!_resolvedWeaponForScene) return;
    if (game::WeaponSystem* system = ResolveWeaponSystem())
        (void)system->TryFireWithWeapon(_resolvedWeaponForScene.get());
}

void WeaponFireButton::Update() {
    if (fireKey && engine::Input::GetKey(*fireKey)) Fire();
}

void WeaponFireScale::OnPointerDown(engine::PointerEventData&) {
    targetScale = pressedScale;
    engine::Log("Pointer Down");
}

void WeaponFireScale::OnPointerUp(engine::PointerEventData&) { targetScale = normalScale; }

void WeaponFireScale::Update() {
    const float t = engine::Clamp01(engine::Time::DeltaTime() * scaleSpeed);
    const engine::Vec3 scale = transform().localScale();
    transform().SetLocalScale(scale + (engine::Vec3(targetScale) - scale) * t);
}

}  // namespace game
