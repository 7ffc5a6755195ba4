#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

class LevelsConfig;
class WeaponFireButton;

// The weapon block: up to three slots of fire buttons. Each show settles the buttons' weapons from the
// loadout and hides the slots whose button kept none; showing and hiding slide the slots in and out with a
// stagger (real time) and fade the whole block.
class WeaponButtonsBlockUI final : public engine::Component, public IUiFadeTarget {
public:
    static constexpr int MaxWeaponButtons = 3;

    engine::Ref<engine::CanvasGroup> canvasGroup;  // empty: the object's own, added when it has none
    engine::Ref<engine::RectTransform> panelRect;  // empty: the block's own; moved only without slots
    std::vector<engine::Ref<engine::RectTransform>> weaponButtonSlots;
    float slideLeftPixels = 200.f;
    float slideDownPixels = 140.f;
    float staggerDelaySeconds = 0.06f;
    float itemSlideDurationSeconds = 0.22f;
    bool reverseOrderOnDisable = true;
    bool deactivateWhenFullyHidden = false;
    bool applyMenuLoadoutToSlots = true;
    std::shared_ptr<const LevelsConfig> levelsConfigForWeaponUnlock;

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;
    void ApplyLoadoutToSlots();

    bool InTransition() const { return _inTransition; }
    float ScaledStagger() const { return _scaledStagger; }
    float ScaledItemDuration() const { return _scaledItemDuration; }
    engine::Vec2 HiddenPositionOf(int slot) const;
    engine::Vec2 RestPositionOf(int slot) const;

private:
    void Awake() override;
    void Start() override;
    void Update() override;

    int SlotCount() const;
    WeaponFireButton* ButtonOf(int slot) const;
    void FindParts();
    void CaptureRestPositions();
    void ScaleTiming(float durationSeconds);
    void SetSlotsTo(bool hidden);
    void ApplyAlpha(float alpha);

    engine::Vec2 _restAnchoredPosition{0.f};
    bool _restCaptured = false;
    std::array<engine::Vec2, MaxWeaponButtons> _slotRestPositions{};
    int _slotsRestCaptured = -1;  // the slot count they were captured for; -1: not yet
    bool _inTransition = false;
    bool _useSlotStagger = false;
    bool _transitionToShown = false;
    float _fromAlpha = 0.f;
    float _toAlpha = 0.f;
    engine::Vec2 _fromPos{0.f};
    engine::Vec2 _toPos{0.f};
    float _elapsed = 0.f;
    float _duration = 0.f;
    float _scaledStagger = 0.f;
    float _scaledItemDuration = 0.f;
    bool _deactivateWhenReachZero = false;
    std::vector<std::shared_ptr<const class WeaponConfigBase>> _ownWeaponsScratch;
};

}  // namespace game
