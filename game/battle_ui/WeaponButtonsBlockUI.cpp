/*
 * Fades a canvas group while sliding either its slots, one after another, or the whole panel when
 * the slot list is empty. EnableUI and DisableUI store the start and end values and set
 * _inTransition; Update then advances one clock that drives both alpha and positions until the end
 * is reached. Hidden positions are derived from captured rest positions, so those must be read
 * before anything is moved. A new call drops the running transition and fades on from the current
 * alpha, while the slots jump to the starting end of their new slide. A duration of zero or less
 * applies the end state at once.
 */
#include "game/battle_ui/WeaponButtonsBlockUI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/battle_ui/WeaponFireButton.h"
#include "game/progress/PlayerProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"

namespace game {

namespace {
constexpr float kVisibleAlpha = 0.001f;
constexpr float kNaturalLengthEpsilon = 1e-4f;
// Squared distance, so a panel less than 0.5 units from its target counts as being there.
constexpr float kAtRestSquared = 0.25f;

// The tolerance is 1e-6 for values up to 1 in size and grows with the larger value beyond that.
bool NearlyEqual(float a, float b) {
    return std::abs(a - b) <= 1e-6f * std::max({1.f, std::abs(a), std::abs(b)});
}
float SquaredDistance(engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}
}  // namespace

// Capped because the rest positions and slide directions are arrays of MaxWeaponButtons entries;
// slots past the third are ignored throughout.
int WeaponButtonsBlockUI::SlotCount() const {
    return std::min(static_cast<int>(weaponButtonSlots.size()), MaxWeaponButtons);
}

WeaponFireButton* WeaponButtonsBlockUI::ButtonOf(int slot) const {
    const engine::RectTransform* rect = weaponButtonSlots[static_cast<size_t>(slot)].Get();
    return rect ? rect->GetComponentInChildren<WeaponFireButton>(true) : nullptr;
}

void WeaponButtonsBlockUI::Awake() {
    FindParts();
    CaptureRestPositions();
}

void WeaponButtonsBlockUI::Start() {
    if (applyMenuLoadoutToSlots) ApplyLoadoutToSlots();
}

void WeaponButtonsBlockUI::FindParts() {
    if (!canvasGroup) {
        engine::CanvasGroup* own = GetComponent<engine::CanvasGroup>();
        canvasGroup = own ? own : &gameObject().AddComponent<engine::CanvasGroup>();
    }
    if (!panelRect) panelRect = GetComponent<engine::RectTransform>();
}

// Runs before each move but stores a position only once, since reading again in the middle of a
// slide would make a shifted position the new rest. The slots are read again only when their count
// differs from the captured one. An empty slot reference stores zero, which keeps the indices
// aligned.
void WeaponButtonsBlockUI::CaptureRestPositions() {
    if (!_restCaptured) {
        if (const engine::RectTransform* panel = panelRect.Get()) {
            _restAnchoredPosition = panel->anchoredPosition();
            _restCaptured = true;
        }
    }
    const int n = SlotCount();
    if (_slotsRestCaptured == n) return;
    for (int i = 0; i < n; ++i) {
        const engine::RectTransform* slot = weaponButtonSlots[static_cast<size_t>(i)].Get();
        _slotRestPositions[static_cast<size_t>(i)] = slot ? slot->anchoredPosition() : engine::Vec2(0.f);
    }
    _slotsRestCaptured = n;
}

engine::Vec2 WeaponButtonsBlockUI::RestPositionOf(int slot) const {
    return _slotRestPositions[static_cast<size_t>(slot)];
}

// Each slot leaves in its own direction. With the default 200 and 140 pixels, slot 0 hides at rest
// minus (200, 140), slot 1 at rest minus (0, 140) and slot 2 at rest minus (200, 0).
engine::Vec2 WeaponButtonsBlockUI::HiddenPositionOf(int slot) const {
    static constexpr float kLeft[MaxWeaponButtons] = {1.f, 0.f, 1.f};
    static constexpr float kDown[MaxWeaponButtons] = {1.f, 1.f, 0.f};
    return RestPositionOf(slot) - engine::Vec2(kLeft[slot] * slideLeftPixels, kDown[slot] * slideDownPixels);
}

// Works in two passes: the distinct weapons of all the buttons are collected first and handed to
// the selection together with the progress, and only then does each button refresh its weapon and
// decide whether its slot stays active.
void WeaponButtonsBlockUI::ApplyLoadoutToSlots() {
    const int n = SlotCount();
    _ownWeaponsScratch.clear();
    for (int i = 0; i < n; ++i) {
        const WeaponFireButton* button = ButtonOf(i);
        if (!button || !button->weapon) continue;
        if (std::find(_ownWeaponsScratch.begin(), _ownWeaponsScratch.end(), button->weapon) ==
            _ownWeaponsScratch.end())
            _ownWeaponsScratch.push_back(button->weapon);
    }
    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(
        &PlayerProgress::Instance(), _ownWeaponsScratch, levelsConfigForWeaponUnlock.get());
    for (int i = 0; i < n; ++i) {
        WeaponFireButton* button = ButtonOf(i);
        if (!button) continue;
        button->RefreshResolvedWeaponForScene();
        // The slot can be dereferenced here because ButtonOf returns a button only when the slot
        // reference is set.
        engine::GameObject& slot = weaponButtonSlots[static_cast<size_t>(i)]->gameObject();
        if (slot.activeSelf() != button->IsAllowedByMenuLoadout())
            slot.SetActive(button->IsAllowedByMenuLoadout());
    }
}

// Stretches stagger and slide by one factor so that the last slot lands exactly at the end. With
// three slots, 0.06 s stagger and 0.22 s slide, the natural length is 0.34 s; asking for 0.68 s
// gives a factor of 2, so 0.12 s and 0.44 s, and the last slot ends at 0.24 + 0.44 = 0.68 s.
void WeaponButtonsBlockUI::ScaleTiming(float durationSeconds) {
    const int n = SlotCount();
    const float natural =
        static_cast<float>(std::max(n - 1, 0)) * staggerDelaySeconds + itemSlideDurationSeconds;
    // Avoids dividing by a length near zero. With both times at 0, Update puts the slots at their
    // targets on its first step while the alpha still takes the full duration.
    if (natural <= kNaturalLengthEpsilon) {
        _scaledStagger = 0.f;
        _scaledItemDuration = 0.f;
        return;
    }
    const float k = durationSeconds / natural;
    _scaledStagger = staggerDelaySeconds * k;
    _scaledItemDuration = itemSlideDurationSeconds * k;
}

void WeaponButtonsBlockUI::SetSlotsTo(bool hidden) {
    for (int i = 0; i < SlotCount(); ++i) {
        if (engine::RectTransform* slot = weaponButtonSlots[static_cast<size_t>(i)].Get())
            slot->SetAnchoredPosition(hidden ? HiddenPositionOf(i) : RestPositionOf(i));
    }
}

void WeaponButtonsBlockUI::ApplyAlpha(float alpha) {
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    group->alpha = engine::Clamp01(alpha);
    // Input follows the alpha: the group takes it as soon as a fade-in passes the threshold and
    // keeps it during a fade-out until the alpha drops to it.
    const bool visible = group->alpha > kVisibleAlpha;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void WeaponButtonsBlockUI::EnableUI(float durationSeconds) {
    engine::Log("EnableUI");
    // Cancels a hide still in progress along with its pending deactivation, which would otherwise
    // switch the block off after it was shown.
    _inTransition = false;
    _deactivateWhenReachZero = false;
    gameObject().SetActive(true);
    FindParts();
    if (applyMenuLoadoutToSlots) ApplyLoadoutToSlots();
    CaptureRestPositions();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    _useSlotStagger = !weaponButtonSlots.empty();
    _transitionToShown = true;
    engine::RectTransform* panel = panelRect.Get();
    if (durationSeconds <= 0.f) {
        ApplyAlpha(1.f);
        if (_useSlotStagger) {
            SetSlotsTo(false);
        } else if (panel) {
            panel->SetAnchoredPosition(_restAnchoredPosition);
        }
        return;
    }
    if (_useSlotStagger) {
        ScaleTiming(durationSeconds);
        SetSlotsTo(true);
    } else {
        if (!panel) {
            ApplyAlpha(1.f);
            return;
        }
        // A panel already opaque and at rest is snapped into place instead of running a transition
        // with nothing to show.
        if (NearlyEqual(group->alpha, 1.f) &&
            SquaredDistance(panel->anchoredPosition(), _restAnchoredPosition) < kAtRestSquared) {
            ApplyAlpha(1.f);
            panel->SetAnchoredPosition(_restAnchoredPosition);
            return;
        }
        _fromPos = panel->anchoredPosition();
        _toPos = _restAnchoredPosition;
    }
    _fromAlpha = group->alpha;
    _toAlpha = 1.f;
    _elapsed = 0.f;
    _duration = durationSeconds;
    _inTransition = true;
}

void WeaponButtonsBlockUI::DisableUI(float durationSeconds) {
    engine::Log("DisableUI");
    _inTransition = false;
    // An inactive block counts as hidden already, so nothing is moved or faded.
    if (!gameObject().activeSelf()) return;
    FindParts();
    CaptureRestPositions();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    _transitionToShown = false;
    // Kept for Update, which deactivates the object only when the fade has ended; the immediate
    // path below reads the setting directly.
    _deactivateWhenReachZero = deactivateWhenFullyHidden;
    _useSlotStagger = !weaponButtonSlots.empty();
    if (_useSlotStagger) {
        if (durationSeconds > 0.f) {
            ScaleTiming(durationSeconds);
            // A hide that interrupts a show first puts the slots back at rest, as Update slides
            // them out from there.
            SetSlotsTo(false);
            _fromAlpha = group->alpha;
            _toAlpha = 0.f;
            _elapsed = 0.f;
            _duration = durationSeconds;
            _inTransition = true;
            return;
        }
        SetSlotsTo(true);
        ApplyAlpha(0.f);
    } else if (engine::RectTransform* panel = panelRect.Get()) {
        const engine::Vec2 hidden = _restAnchoredPosition - engine::Vec2(slideLeftPixels, slideDownPixels);
        const bool atHidden = NearlyEqual(group->alpha, 0.f) &&
                              SquaredDistance(panel->anchoredPosition(), hidden) < kAtRestSquared;
        if (durationSeconds > 0.f && !atHidden) {
            _fromAlpha = group->alpha;
            _toAlpha = 0.f;
            _fromPos = panel->anchoredPosition();
            _toPos = hidden;
            _elapsed = 0.f;
            _duration = durationSeconds;
            _inTransition = true;
            return;
        }
        ApplyAlpha(0.f);
        panel->SetAnchoredPosition(hidden);
    } else {
        ApplyAlpha(0.f);
        return;
    }
    // Reached only when the block was hidden without a transition, so the deactivation happens
    // here and not in Update.
    _deactivateWhenReachZero = false;
    if (deactivateWhenFullyHidden) gameObject().SetActive(false);
}

void WeaponButtonsBlockUI::Update() {
    if (!_inTransition) return;
    _elapsed += engine::Time::UnscaledDeltaTime();
    const float a = _duration > 0.f ? engine::Clamp01(_elapsed / _duration) : 1.f;
    ApplyAlpha(_fromAlpha + a * (_toAlpha - _fromAlpha));
    const int n = SlotCount();
    if (_useSlotStagger) {
        for (int i = 0; i < n; ++i) {
            engine::RectTransform* slot = weaponButtonSlots[static_cast<size_t>(i)].Get();
            if (!slot) continue;
            // The slot's place in the queue. When hiding three slots in reverse, slot 2 gets 0 and
            // leaves first, while slot 0 gets 2 and leaves last.
            const int k = _transitionToShown || !reverseOrderOnDisable ? i : n - 1 - i;
            // Before a slot's turn the value is negative and clamps to 0, so it waits at its
            // start. With a 0.12 s stagger and a 0.44 s slide, the second in the queue is at (0.34
            // - 0.12) / 0.44 = 0.5 after 0.34 s.
            const float p = _scaledItemDuration > 0.f
                                ? engine::Clamp01((_elapsed - _scaledStagger * static_cast<float>(k)) /
                                                  _scaledItemDuration)
                                : 1.f;
            const engine::Vec2 from = _transitionToShown ? HiddenPositionOf(i) : RestPositionOf(i);
            const engine::Vec2 to = _transitionToShown ? RestPositionOf(i) : HiddenPositionOf(i);
            slot->SetAnchoredPosition(from + (to - from) * p);
        }
    } else if (engine::RectTransform* panel = panelRect.Get()) {
        panel->SetAnchoredPosition(_fromPos + (_toPos - _fromPos) * a);
    }
    if (a < 1.f) return;
    // Sets the exact end positions, so rounding in the scaled times can't leave the last slot just
    // short.
    if (_useSlotStagger) SetSlotsTo(!_transitionToShown);
    _inTransition = false;
    // Both conditions are needed: the fade must have ended at zero, and the hide must have asked
    // for deactivation.
    const bool deactivate = NearlyEqual(_toAlpha, 0.f) && _deactivateWhenReachZero;
    _deactivateWhenReachZero = false;
    if (deactivate) gameObject().SetActive(false);
}

}  // namespace game
