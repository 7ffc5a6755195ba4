/*
 * Shows and hides a text popup with a pop-in and a falling, tilting fade-out, around a rest pose
 * it returns to. EnableUI and DisableUI record start values and a duration, and Update plays them
 * until the end state is set exactly. One set of timing fields serves both directions, so starting
 * one cancels the other. The derived popups format their title and description and hand them to
 * ShowTexts.
 */
#include "game/menus/StarsLockedPopup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
using engine::Clamp01;
}  // namespace

// An overshooting ease-out with the overshoot clamped off. It starts at 0, first reaches 1 at
// about t = 0.37 and stays there: at t = 0.5 the raw value is about 1.088 and 1 is returned. The
// popup is thus at full size well before its duration ends.
float StarsLockedPopup::PopInCurve(float t) {
    const float u = t - 1.f;
    return Clamp01(1.f + 2.70158f * u * u * u + 1.70158f * u * u);
}

// Replaces {0}, {1} and {2} in one pass, so braces inside an argument are not expanded again.
// Other text, such as {3} or an unclosed brace, is copied as it stands.
std::string StarsLockedPopup::Format(std::string pattern, const std::string& a0, const std::string& a1,
                                     const std::string& a2) {
    const std::string args[3] = {a0, a1, a2};
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The patterns hold a backslash and an n as two characters; the pair becomes one line
        // break and the n is skipped.
        if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                   pattern[i + 1] >= '0' && pattern[i + 1] <= '2') {
            out += args[pattern[i + 1] - '0'];
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void StarsLockedPopup::Awake() {
    // Must come first: CaptureRestPose does nothing without the rectangle.
    _rect = gameObject().GetComponent<engine::RectTransform>();
    CaptureRestPose();
    EnsureGroup();
    if (engine::Button* button = closeButton.Get()) {
        button->onClick += engine::Delegate<void()>(this, &StarsLockedPopup::Hide);
        _wired = true;
    }
}

void StarsLockedPopup::OnDestroy() {
    // Removes the listener only if Awake added it.
    if (!_wired) return;
    if (engine::Button* button = closeButton.Get())
        button->onClick -= engine::Delegate<void()>(this, &StarsLockedPopup::Hide);
}

// Prefers the assigned group, then one on this object, and adds one as a last resort.
engine::CanvasGroup* StarsLockedPopup::EnsureGroup() {
    if (!visibilityCanvasGroup) {
        engine::CanvasGroup* own = gameObject().GetComponent<engine::CanvasGroup>();
        visibilityCanvasGroup = own ? own : &gameObject().AddComponent<engine::CanvasGroup>();
    }
    return visibilityCanvasGroup.Get();
}

// This pose is what a show animates to and what a finished hide restores, so it should be taken
// while no animation has moved the popup.
void StarsLockedPopup::CaptureRestPose() {
    if (!_rect) return;
    _restAnchoredPosition = _rect->anchoredPosition();
    _restLocalScale = transform().localScale();
    _restLocalRotation = transform().localRotation();
    _restPoseCaptured = true;
}

void StarsLockedPopup::SetOpacity(float value) {
    engine::CanvasGroup* group = visibilityCanvasGroup.Get();
    if (!group) return;
    group->alpha = Clamp01(value);
    // A popup that can hardly be seen must not catch presses: at an alpha of 0.0005 it neither
    // blocks nor reacts.
    const bool live = group->alpha > 0.001f;
    group->blocksRaycasts = live;
    group->interactable = live;
}

void StarsLockedPopup::ShowTexts(const std::string& title, const std::string& description) {
    if (engine::Text* t = titleText.Get()) t->SetText(title);
    if (engine::Text* t = descriptionText.Get()) t->SetText(description);
    EnableUI(defaultShowDurationSeconds);
}

void StarsLockedPopup::EnableUI(float durationSeconds) {
    // Stops a hide in progress, whose last step would deactivate the popup just shown.
    _animActive = false;
    gameObject().SetActive(true);
    if (!_rect) _rect = gameObject().GetComponent<engine::RectTransform>();
    engine::CanvasGroup* group = EnsureGroup();
    if (recaptureRestPoseOnShow || !_restPoseCaptured) CaptureRestPose();
    if (_rect) _rect->SetAnchoredPosition(_restAnchoredPosition);
    transform().SetLocalRotation(_restLocalRotation);
    if (!group) return;
    if (durationSeconds <= 0.f) {
        SetOpacity(1.f);
        transform().SetLocalScale(_restLocalScale);
        return;
    }
    // Keeps the starting scale above zero even if showScaleFrom is zero or negative.
    _enableFromScale = std::max(showScaleFrom, 0.01f);
    // The animation scales evenly by x; a rest scale with differing axes is restored in full at
    // the last step.
    _enableToScale = _restLocalScale.x;
    SetOpacity(0.f);
    transform().SetLocalScale(engine::Vec3(_enableFromScale));
    _elapsed = 0.f;
    _duration = durationSeconds;
    _isEnabling = true;
    _animActive = true;
}

void StarsLockedPopup::DisableUI(float durationSeconds) {
    _animActive = false;
    // An inactive popup is already hidden, and the fall cannot play without a rectangle.
    if (!gameObject().activeSelf() || !_rect) return;
    engine::CanvasGroup* group = EnsureGroup();
    if (!group) return;
    // With no duration, or an alpha that is practically zero, there is nothing to animate and the
    // end state is set at once.
    if (durationSeconds > 0.f && std::fabs(group->alpha) >= 8.f * std::numeric_limits<float>::min()) {
        // Starts from the present pose and alpha, not the rest pose, so closing during the pop-in
        // continues without a jump.
        _disableStartAnchored = _rect->anchoredPosition();
        _disableStartScale = transform().localScale();
        _disableStartEulerZ = engine::math::EulerAngles(transform().localRotation()).z;
        _disableStartAlpha = group->alpha;
        _elapsed = 0.f;
        _duration = durationSeconds;
        _isEnabling = false;
        _animActive = true;
        return;
    }
    FinishHidden();
}

// The pose is put back before deactivation, so the next show, which may capture it again, does not
// inherit the fall or the tilt.
void StarsLockedPopup::FinishHidden() {
    SetOpacity(0.f);
    if (_rect) _rect->SetAnchoredPosition(_restAnchoredPosition);
    transform().SetLocalRotation(_restLocalRotation);
    transform().SetLocalScale(_restLocalScale);
    gameObject().SetActive(false);
}

void StarsLockedPopup::Update() {
    if (!_animActive || !visibilityCanvasGroup || !_rect) return;
    // Unscaled time keeps the popup moving while game time is slowed or stopped.
    _elapsed += engine::Time::UnscaledDeltaTime();
    const float t = _duration > 0.f ? Clamp01(_elapsed / _duration) : 1.f;
    if (_isEnabling) {
        const float e = PopInCurve(t);
        transform().SetLocalScale(engine::Vec3(_enableFromScale + e * (_enableToScale - _enableFromScale)));
        SetOpacity(e);
    } else {
        // Squaring makes the fall start slowly: at half the time a quarter of the drift, drop and
        // tilt is done.
        const float b = t * t;
        _rect->SetAnchoredPosition(engine::Vec2(_disableStartAnchored.x + b * hideDriftRightPixels,
                                                _disableStartAnchored.y - b * hideFallPixels));
        transform().SetLocalRotation(
            engine::math::Euler(0.f, 0.f, _disableStartEulerZ + b * hideTiltDegrees));
        const float start = _disableStartScale.x;
        transform().SetLocalScale(engine::Vec3(start + b * (_restLocalScale.x * hideScaleTo - start)));
        // The fade follows a smooth step instead: a quarter of the way through, about 84% of the
        // starting alpha is left, and half at the midpoint.
        SetOpacity(_disableStartAlpha * (1.f - Clamp01(t * t * (3.f - 2.f * t))));
    }
    if (t < 1.f) return;
    // Cleared before the end state is set, so later frames leave the popup alone.
    _animActive = false;
    if (_isEnabling) {
        transform().SetLocalScale(_restLocalScale);
        SetOpacity(1.f);
    } else {
        FinishHidden();
    }
}

LockedLevelBlockedPopup::LockedLevelBlockedPopup() {
    titleFormat = "Mission: {0}";
    descriptionFormat = "You have: {0}.\\nYou need: {1} more.";
    // The rest pose is the one it woke with: taken again at a show during the fall, the tilt would stay.
    recaptureRestPoseOnShow = false;
}

// The missing amount is shown as the caller gives it, while the weapon and buff popups work theirs
// out.
void LockedLevelBlockedPopup::Show(const LockedLevelUnlockDetails& details, const std::string& name) {
    ShowTexts(Format(titleFormat, name), Format(descriptionFormat, std::to_string(details.PlayerValue),
                                                std::to_string(details.Missing)));
}

ArsenalWeaponBlockedPopup::ArsenalWeaponBlockedPopup() {
    titleFormat = "Зброя: {0}";
    descriptionFormat = "Зірок зібрано: {0} з {1}.\\nЩе потрібно: {2}.";
}

// With 7 stars of 12 the text asks for 5 more; with 12 of 7 the difference is negative and 0 is
// shown.
void ArsenalWeaponBlockedPopup::Show(const std::string& name, int playerStars, int requiredStars) {
    ShowTexts(Format(titleFormat, name),
              Format(descriptionFormat, std::to_string(playerStars), std::to_string(requiredStars),
                     std::to_string(std::max(0, requiredStars - playerStars))));
}

BuffBlockedPopup::BuffBlockedPopup() {
    titleFormat = "Бафф: {0}";
    descriptionFormat = "Зірок зібрано: {0} з {1}.\\nЩе потрібно: {2}.";
}

// The three numbers fill {0}, {1} and {2} in the order owned, required, missing; a reordered
// pattern must keep those indices.
void BuffBlockedPopup::Show(const std::string& name, int playerStars, int requiredStars) {
    ShowTexts(Format(titleFormat, name),
              Format(descriptionFormat, std::to_string(playerStars), std::to_string(requiredStars),
                     std::to_string(std::max(0, requiredStars - playerStars))));
}

}  // namespace game
