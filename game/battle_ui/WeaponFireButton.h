#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Button;
class Graphic;
class Image;
}  // namespace engine

namespace game {

class LevelsConfig;
class WeaponConfigBase;
class WeaponSystem;

// One fire button of the weapon block: fires the weapon settled for this mission (the arsenal's drum slot,
// else its own) through the player's weapon system. A finger held on it, or a held key on the desktop, fires
// it at the weapon's interval; a tap fires once.
class WeaponFireButton final : public engine::Component,
                               public engine::IPointerDownHandler,
                               public engine::IPointerUpHandler {
public:
    using WeaponRef = std::shared_ptr<const WeaponConfigBase>;

    WeaponRef weapon;  // the button's own weapon
    std::shared_ptr<const LevelsConfig> levelsConfigForWeaponUnlock;
    bool useArsenalSelection = false;
    int arsenalDrumSlotIndex = 0;  // the weapon kind's projectile number: 0 bullet, 1 rocket, 2 guided rocket
    std::optional<engine::KeyCode> fireKey;  // held: fires at the weapon's interval
    engine::Ref<game::WeaponSystem> weaponSystem;

    void Fire();
    void RefreshResolvedWeaponForScene();
    bool IsAllowedByMenuLoadout() const { return _resolvedWeaponForScene != nullptr; }

    const WeaponRef& AssignedWeapon() const { return weapon; }
    const WeaponConfigBase* WeaponConfig() const { return _resolvedWeaponForScene.get(); }
    const WeaponConfigBase* CooldownWeaponConfig() const { return _resolvedWeaponForScene.get(); }
    bool IsHeld() const { return !_heldPointers.empty(); }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

private:
    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void FireNow();
    game::WeaponSystem* ResolveWeaponSystem();

    WeaponRef _resolvedWeaponForScene;
    std::vector<int> _heldPointers;
    // The frame a held press ended: the click that follows it has fired already, at the press.
    std::uint64_t _releaseFrame = ~std::uint64_t{0};
};

// Shrinks the button a little while it is pressed; follows game time, so it stops while paused.
class WeaponFireScale final : public engine::Component,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
public:
    float pressedScale = 0.9f;
    float normalScale = 1.f;
    float scaleSpeed = 10.f;
    float targetScale = 1.f;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

private:
    void Update() override;
};

// Greys the button out and fills a cooldown image while its weapon reloads.
class WeaponFireButtonCooldownVisual final : public engine::Component {
public:
    engine::Ref<engine::Button> button;          // empty: on this object, else a parent
    engine::Ref<engine::Graphic> buttonGraphic;  // empty: the button's target graphic
    engine::Ref<engine::GameObject> cooldownOverlayRoot;
    engine::Ref<engine::Image> cooldownFillImage;
    engine::Vec4 cooldownTint{0.5f, 0.5f, 0.5f, 1.f};  // the colour right after a shot

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ShowRemaining(float remaining01);

    engine::Ref<WeaponFireButton> _fireButton;
    engine::Ref<game::WeaponSystem> _weaponSystem;
    engine::Vec4 _normalGraphicColor{1.f};
    bool _cachedNormalColor = false;
};

}  // namespace game
