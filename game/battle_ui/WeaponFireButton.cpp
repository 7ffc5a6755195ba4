/*
 * Turns presses, held fingers and a key into fire attempts, and shows the press and the cooldown
 * on the button. Nothing fires until RefreshResolvedWeaponForScene has accepted a weapon. Presses,
 * clicks and holding all end in FireNow, which leaves the pace to the weapon system. The cooldown
 * visual reads the same settled weapon every frame.
 */
#include "game/battle_ui/WeaponFireButton.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/WeaponSystem.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

void WeaponFireButton::Awake() { ResolveWeaponSystem(); }

game::WeaponSystem* WeaponFireButton::ResolveWeaponSystem() {
    // Once found, the system is kept; until then each call asks the player context again, so a
    // late player is still picked up.
    if (game::WeaponSystem* own = weaponSystem.Get()) return own;
    if (PlayerContext* context = PlayerContext::Instance()) weaponSystem = context->WeaponSystem();
    return weaponSystem.Get();
}

void WeaponFireButton::RefreshResolvedWeaponForScene() {
    WeaponRef candidate;
    if (useArsenalSelection) candidate = ArsenalWeaponSelection::GetWeaponInDrumSlot(arsenalDrumSlotIndex);
    // The button's own weapon stands in only for an empty drum slot. A drum weapon that fails the
    // checks below leaves the button with none.
    if (!candidate) candidate = weapon;
    const bool accepted =
        candidate && ArsenalWeaponSelection::IsAllowed(candidate.get()) &&
        candidate->IsUnlockedByStars(&PlayerProgress::Instance(), levelsConfigForWeaponUnlock.get());
    _resolvedWeaponForScene = accepted ? std::move(candidate) : nullptr;
}

void WeaponFireButton::Fire() {
    if (_releaseFrame == engine::Time::FrameCount()) return;
    FireNow();
}

void WeaponFireButton::FireNow() {
    if (!_resolvedWeaponForScene) return;
    if (game::WeaponSystem* system = ResolveWeaponSystem())
        (void)system->TryFireWithWeapon(_resolvedWeaponForScene.get());
}

void WeaponFireButton::OnPointerDown(engine::PointerEventData& data) {
    // A greyed-out button takes no press, as its click would not fire either.
    if (const engine::Button* button = GetComponent<engine::Button>(); button && !button->IsInteractable())
        return;
    // Each id is stored once, so a single erase on release ends that finger's hold while another
    // finger keeps firing.
    if (std::find(_heldPointers.begin(), _heldPointers.end(), data.pointerId) == _heldPointers.end())
        _heldPointers.push_back(data.pointerId);
    FireNow();
}

void WeaponFireButton::OnPointerUp(engine::PointerEventData& data) {
    const auto held = std::find(_heldPointers.begin(), _heldPointers.end(), data.pointerId);
    // A release whose press was refused or already cleared leaves the frame unmarked, so it does
    // not suppress a click.
    if (held == _heldPointers.end()) return;
    _heldPointers.erase(held);
    _releaseFrame = engine::Time::FrameCount();
}

void WeaponFireButton::OnDisable() { _heldPointers.clear(); }

void WeaponFireButton::Update() {
    // Greying out ends the hold; firing by touch then needs a new press.
    if (const engine::Button* button = GetComponent<engine::Button>(); button && !button->IsInteractable())
        _heldPointers.clear();
    if (!_heldPointers.empty() || (fireKey && engine::Input::GetKey(*fireKey))) FireNow();
}

void WeaponFireScale::OnPointerDown(engine::PointerEventData&) {
    targetScale = pressedScale;
    engine::Log("Pointer Down");
}

void WeaponFireScale::OnPointerUp(engine::PointerEventData&) { targetScale = normalScale; }

void WeaponFireScale::Update() {
    // Covers a share of the remaining gap: at speed 10 and a 0.02 s frame, t is 0.2, so 1 goes to
    // 0.98 on the way to 0.9. The clamp stops long frames from overshooting.
    const float t = engine::Clamp01(engine::Time::DeltaTime() * scaleSpeed);
    const engine::Vec3 scale = transform().localScale();
    transform().SetLocalScale(scale + (engine::Vec3(targetScale) - scale) * t);
}

namespace {
constexpr float kShownRemaining = 0.001f;
}

void WeaponFireButtonCooldownVisual::Awake() {
    if (!button) button = GetComponentInParent<engine::Button>(true);
    if (!buttonGraphic && button)
        buttonGraphic =
            button->targetGraphic ? button->targetGraphic.Get() : button->GetComponent<engine::Graphic>();
    if (const engine::Graphic* graphic = buttonGraphic.Get()) {
        // Taken before the first tint, since ShowRemaining blends from this colour and returns to
        // it.
        _normalGraphicColor = graphic->color;
        _cachedNormalColor = true;
    }
    _fireButton = GetComponentInParent<WeaponFireButton>(true);
}

void WeaponFireButtonCooldownVisual::OnEnable() {
    if (!_weaponSystem)
        if (PlayerContext* context = PlayerContext::Instance()) _weaponSystem = context->WeaponSystem();
}

void WeaponFireButtonCooldownVisual::Update() {
    // Looks the weapon system up again while it is still unset.
    OnEnable();
    const game::WeaponSystem* system = _weaponSystem.Get();
    const WeaponFireButton* fireButton = _fireButton.Get();
    const WeaponConfigBase* weapon = fireButton ? fireButton->CooldownWeaponConfig() : nullptr;
    ShowRemaining(system && button && weapon ? system->GetWeaponCooldownRemaining01(weapon) : 0.f);
}

void WeaponFireButtonCooldownVisual::ShowRemaining(float remaining01) {
    const bool cooling = remaining01 > kShownRemaining;
    if (engine::GameObject* overlay = cooldownOverlayRoot.Get()) {
        if (overlay->activeSelf() != cooling) overlay->SetActive(cooling);
    }
    if (engine::Image* fill = cooldownFillImage.Get()) {
        fill->fillAmount = remaining01;
        // The fill's own object is switched only when no overlay root does that job.
        if (!cooldownOverlayRoot && fill->gameObject().activeSelf() != cooling)
            fill->gameObject().SetActive(cooling);
    }
    // Blends by the remaining share: 0.5 left, from white to a 0.5 grey, gives 0.75. At 0 the
    // normal colour is back.
    if (engine::Graphic* graphic = buttonGraphic.Get(); graphic && _cachedNormalColor)
        graphic->color =
            _normalGraphicColor + (cooldownTint - _normalGraphicColor) * engine::Clamp01(remaining01);
}

// Clears the overlay and tint, which no Update would do while disabled.
void WeaponFireButtonCooldownVisual::OnDisable() { ShowRemaining(0.f); }

}  // namespace game
