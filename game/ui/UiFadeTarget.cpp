/*
 * Shows and hides an element with one routine that drives alpha and position together. EnableUI
 * and DisableUI call Initialize and then Play, which stops a running animation and either starts
 * Animate or calls Finish at once. Finish applies the end pose and, after a hide, deactivates the
 * object. Initialize must record the shown position before anything slides the rect, because both
 * ends of the slide derive from it.
 */
#include "game/ui/UiFadeTarget.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UiFadeTarget::Awake() { Initialize(); }

// Returns false while no rect is found and tries again on the next call. Once it succeeds the
// positions stay fixed, so a call in mid-slide cannot record a half-way position as the shown one.
bool UiFadeTarget::Initialize() {
    if (_isInitialized) return true;
    engine::RectTransform* rect = _target.Get();
    if (!rect) {
        rect = GetComponent<engine::RectTransform>();
        if (rect) _target = rect;
    }
    if (!rect) {
        // Without a rect there is nothing to slide; the object's own group still fades.
        if (_useCanvasGroupFade && !_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
        // Initialize is retried on each show and hide, so the flag keeps the warning to one per
        // component.
        if (!_warnedNoRect) {
            engine::LogWarning("UiFadeTarget: '" + gameObject().name + "' has no rect transform to move");
            _warnedNoRect = true;
        }
        return false;
    }
    _rectTransform = rect;
    // The group comes from the rect's object, which need not be this one when _target is assigned.
    if (_useCanvasGroupFade && !_canvasGroup) _canvasGroup = rect->GetComponent<engine::CanvasGroup>();
    _shownAnchoredPosition = rect->anchoredPosition();
    // With the default offset of (0, -50), an element shown at (10, 20) hides at (10, -30).
    _hiddenAnchoredPosition = _shownAnchoredPosition + _hiddenPositionOffset;
    _isInitialized = true;
    return true;
}

void UiFadeTarget::EnableUI(float durationSeconds) {
    // The result is not needed: without a rect the fade can still play, and the slide steps check
    // _isInitialized themselves.
    Initialize();
    // Comes before Play, which starts a routine only on an object that is active in the hierarchy.
    gameObject().SetActive(true);
    Play(true, durationSeconds);
}

void UiFadeTarget::DisableUI(float durationSeconds) {
    Initialize();
    if (!gameObject().activeSelf()) return;  // already hidden
    Play(false, durationSeconds);
}

void UiFadeTarget::StopAnimation() {
    if (_currentRoutine) StopRoutine(_currentRoutine);
    _currentRoutine = {};
    _animating = false;
}

void UiFadeTarget::Play(bool show, float duration) {
    StopAnimation();
    engine::CanvasGroup* group = _useCanvasGroupFade ? _canvasGroup.Get() : nullptr;
    const engine::RectTransform* rect = _rectTransform.Get();
    // Alpha and position start from their current values, so reversing an animation half-way
    // causes no jump.
    const float startAlpha = group ? group->alpha : (show ? 0.f : 1.f);
    const engine::Vec2 startPosition = rect ? rect->anchoredPosition() : engine::Vec2(0.f);
    // A hide stops blocking raycasts at once when _blockRaycastsWhenHidden is set; when it is not,
    // they stay blocked until ApplyEndVisuals.
    if (group) group->blocksRaycasts = show || !_blockRaycastsWhenHidden;

    // An object under an inactive parent runs no routine: it takes its end state at once.
    if (duration <= 0.f || !gameObject().activeInHierarchy()) {
        Finish(show);
        return;
    }
    _animating = true;
    _animatingToShown = show;
    _currentRoutine = StartRoutine(Animate(show, duration, startAlpha, startPosition));
}

engine::Routine UiFadeTarget::Animate(bool show, float duration, float startAlpha,
                                      engine::Vec2 startPosition) {
    const float targetAlpha = show ? 1.f : 0.f;
    const engine::Vec2 targetPosition = show ? _shownAnchoredPosition : _hiddenAnchoredPosition;
    float elapsed = 0.f;
    while (elapsed < duration) {
        elapsed += engine::Time::DeltaTime();
        // Alpha follows t directly, while the position follows the curve. Hiding from alpha 1 over
        // 0.4 seconds, 0.1 seconds in, t is 0.25 and the alpha 0.75.
        const float t = engine::Clamp01(elapsed / duration);
        if (_useCanvasGroupFade) {
            if (engine::CanvasGroup* group = _canvasGroup.Get())
                group->alpha = startAlpha + (targetAlpha - startAlpha) * t;
        }
        if (_usePositionOffset && _isInitialized) {
            if (engine::RectTransform* rect = _rectTransform.Get())
                rect->SetAnchoredPosition(startPosition +
                                          (targetPosition - startPosition) * _positionCurve.Evaluate(t));
        }
        co_await engine::NextFrame();
    }
    Finish(show);
}

void UiFadeTarget::Finish(bool show) {
    // The state is cleared before SetActive leads to OnDisable, which would otherwise stop the
    // routine that may be running this very method.
    _animating = false;
    _currentRoutine = {};
    ApplyEndVisuals(show);
    if (!show) gameObject().SetActive(false);
}

void UiFadeTarget::ApplyEndVisuals(bool show) {
    if (_useCanvasGroupFade) {
        if (engine::CanvasGroup* group = _canvasGroup.Get()) {
            group->alpha = show ? 1.f : 0.f;
            group->blocksRaycasts = show;
            group->interactable = show;
        }
    }
    if (_usePositionOffset && _isInitialized) {
        if (engine::RectTransform* rect = _rectTransform.Get())
            rect->SetAnchoredPosition(show ? _shownAnchoredPosition : _hiddenAnchoredPosition);
    }
}

void UiFadeTarget::OnDisable() {
    // Deactivation stops the routine; leave the element in the pose it was heading for, not half-way.
    if (!_animating) return;
    const bool show = _animatingToShown;
    StopAnimation();
    ApplyEndVisuals(show);
}

}  // namespace game
