/*
 * Fades a canvas group by stepping its alpha in Update. EnableUI and DisableUI either start a
 * transition with StartFade or jump to the end value, and both ways write through ApplyAlpha,
 * which derives the input flags from the alpha. _deactivateWhenReachZero carries the wish to
 * deactivate from DisableUI to the last step of the fade.
 */
#include "game/ui/UiCanvasGroupFadeTarget.h"

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

namespace {
// Alpha at or below this counts as hidden, so a tiny remainder does not keep taking input.
constexpr float kVisibleAlpha = 0.001f;
}

void UiCanvasGroupFadeTarget::Awake() { EnsureCanvasGroup(); }

// Returns a group in every case: the assigned one, else the object's own, else a newly added one,
// which is then remembered.
engine::CanvasGroup& UiCanvasGroupFadeTarget::EnsureCanvasGroup() {
    if (engine::CanvasGroup* group = canvasGroup.Get()) return *group;
    engine::CanvasGroup* own = GetComponent<engine::CanvasGroup>();
    if (!own) own = &gameObject().AddComponent<engine::CanvasGroup>();
    canvasGroup = own;
    return *own;
}

void UiCanvasGroupFadeTarget::EnableUI(float durationSeconds) {
    _inTransition = false;
    // Cancels the deactivation that a hide still in progress had asked for.
    _deactivateWhenReachZero = false;
    gameObject().SetActive(true);
    engine::CanvasGroup& group = EnsureCanvasGroup();
    // An alpha already near 1 needs no fade, but ApplyAlpha still runs to bring the input flags in
    // line.
    if (durationSeconds > 0.f && !engine::Approximately(group.alpha, 1.f)) {
        StartFade(1.f, durationSeconds);
    } else {
        ApplyAlpha(1.f);
    }
}

void UiCanvasGroupFadeTarget::DisableUI(float durationSeconds) {
    _inTransition = false;
    if (!gameObject().activeSelf()) return;
    engine::CanvasGroup& group = EnsureCanvasGroup();
    _deactivateWhenReachZero = deactivateWhenFullyHidden;
    // Under an inactive parent no frame would drive the fade: hide at once rather than stay visible later.
    const bool canRun = gameObject().activeInHierarchy();
    if (durationSeconds > 0.f && canRun && !engine::Approximately(group.alpha, 0.f)) {
        StartFade(0.f, durationSeconds);
        return;
    }
    ApplyAlpha(0.f);
    _deactivateWhenReachZero = false;
    if (deactivateWhenFullyHidden) gameObject().SetActive(false);
}

void UiCanvasGroupFadeTarget::StartFade(float to, float duration) {
    _fromAlpha = EnsureCanvasGroup().alpha;
    _toAlpha = to;
    _elapsed = 0.f;
    _duration = duration;
    _inTransition = true;
}

void UiCanvasGroupFadeTarget::Update() {
    if (!_inTransition) return;
    _elapsed += engine::Time::UnscaledDeltaTime();
    // Fading from 1 to 0 over 0.5 seconds, 0.2 seconds in, a is 0.4 and the alpha becomes 0.6.
    const float a = _duration > 0.f ? engine::Clamp01(_elapsed / _duration) : 1.f;
    ApplyAlpha(_fromAlpha + a * (_toAlpha - _fromAlpha));
    if (a < 1.f) return;
    // Cleared before SetActive, since OnDisable would otherwise take the finished fade for an
    // interrupted one.
    _inTransition = false;
    const bool deactivate = _toAlpha <= 0.f && _deactivateWhenReachZero;
    _deactivateWhenReachZero = false;
    if (deactivate) gameObject().SetActive(false);
}

void UiCanvasGroupFadeTarget::OnDisable() {
    // A fade that deactivation interrupts lands on its target, so the element never comes back half-faded.
    if (!_inTransition) return;
    _inTransition = false;
    _deactivateWhenReachZero = false;
    ApplyAlpha(_toAlpha);
}

void UiCanvasGroupFadeTarget::ApplyAlpha(float alpha) {
    engine::CanvasGroup& group = EnsureCanvasGroup();
    group.alpha = engine::Clamp01(alpha);
    const bool visible = group.alpha > kVisibleAlpha;
    group.interactable = visible;
    group.blocksRaycasts = visible;
}

}  // namespace game
