/*
 * Shows the allies' summed health as an instant bar, a trailing bar and an optional boost bar,
 * with percent labels, a hit pulse, star markers and a fade that can slide the panel. OnEnable
 * resets the running state, Start sets the first fill and the star thresholds, and Update then
 * polls the totals and derives one fraction for bars, labels and markers. Until MeasureLayout
 * finds usable widths, Update advances only the fade. EnableUI and DisableUI set up a fade or jump
 * to its end, and StepFade, called from Update, carries it out.
 */
#include "game/battle_ui/AllyTotalHealthUI.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/AllyRegistry.h"
#include "game/progress/LevelBuffs.h"

namespace game {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

using engine::Clamp01;
using engine::MoveTowards;

void SetActiveIfChanged(engine::GameObject& go, bool active) {
    if (go.activeSelf() != active) go.SetActive(active);
}

}  // namespace

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 62.5 gives 62 and 63.5 gives 64.
int AllyTotalHealthUI::RoundHalfToEven(float value) { return static_cast<int>(std::nearbyint(value)); }

void AllyTotalHealthUI::Awake() {
    EnsureCanvasGroup();
    _slideRect = gameObject().GetComponent<engine::RectTransform>();
}

// Keeps an assigned group, else takes one from this object, and adds one only as a last resort.
// Repeated calls are harmless.
void AllyTotalHealthUI::EnsureCanvasGroup() {
    if (visibilityCanvasGroup) return;
    visibilityCanvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    if (!visibilityCanvasGroup) visibilityCanvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
}

void AllyTotalHealthUI::OnEnable() {
    _layoutReady = false;
    _hitAnimTimer = 0.f;
    // The lowest int, written as a difference because 2147483648 does not fit an int literal.
    _lastCurrentSum = -2147483647 - 1;
    _sumTrackingReady = false;
    _labelBaselines.clear();
    _labelBaselinesCaptured = false;
    _graphicBaselines.clear();
    _graphicBaselinesCaptured = false;
    _everHadPositivePool = false;
    _hudStarsLaidOut = false;
    _twoStarsMinHpPct = DefaultTwoStarsMinHpPct;
    _threeStarsMinHpPct = DefaultThreeStarsMinHpPct;
    _boostMeasured = false;
    // Makes the first UpdateBoost write the visibility even if it equals _boostObjectsShown.
    _boostStateWritten = false;
    _boostObjectsShown = false;
    for (const auto& go : healthBoostObjects)
        if (go) go->SetActive(false);
    if (hpBarBoost) hpBarBoost->gameObject().SetActive(false);
    _slots = {};
    // Outside the 0 to 100 range of a shown percent, so the first comparison in Update writes the
    // labels.
    _lastPercentWritten = -1;
    _deadWritten = false;
}

void AllyTotalHealthUI::Start() {
    if (_slideRect) _visibilitySavedRestAnchoredPos = _slideRect->anchoredPosition();
    if (MeasureLayout()) {
        int current = 0, maximum = 0;
        AllyRegistry::GetAliveAlliesHealthTotals(current, maximum);
        const float f =
            maximum > 0 ? Clamp01(static_cast<float>(current) / static_cast<float>(maximum)) : 1.f;
        ApplyInset(hpBarInstant.Get(), _maxRightInstant * (1.f - f));
        // The trailing bar starts at its target, so it does not sweep in from full on the first
        // frames.
        _smoothRightInset = _maxRightSmooth * (1.f - f);
        ApplyInset(hpBarSmooth.Get(), _smoothRightInset);
    }
    // Passed as temporaries: a source that returns false leaves the defaults in force even if it
    // wrote to its arguments.
    float two = DefaultTwoStarsMinHpPct, three = DefaultThreeStarsMinHpPct;
    if (starThresholdsSource && starThresholdsSource(two, three)) {
        _twoStarsMinHpPct = two;
        _threeStarsMinHpPct = three;
    }
}

// Finds the full widths that turn a health fraction into an inset. At least one bar must be
// assigned, and each assigned bar must be wider than 0.01; until then this returns false and
// Update tries again next frame.
bool AllyTotalHealthUI::MeasureLayout() {
    if (_layoutReady) return true;
    engine::RectTransform* instant = hpBarInstant.Get();
    engine::RectTransform* smooth = hpBarSmooth.Get();
    if (!instant && !smooth) return false;
    // Measured with the insets at 0, once: a width read while an inset is applied would shrink the bar a
    // little more on every measurement.
    bool ready = true;
    if (instant) {
        ApplyInset(instant, 0.f);
        _maxRightInstant = std::max(0.f, instant->rect().width);
        ready = ready && _maxRightInstant > 0.01f;
    }
    if (smooth) {
        ApplyInset(smooth, 0.f);
        _maxRightSmooth = std::max(0.f, smooth->rect().width);
        ready = ready && _maxRightSmooth > 0.01f;
    }
    _layoutReady = ready;
    return ready;
}

// Moves only the right edge. With a full width of 300 and a fraction of 0.25, callers pass an
// inset of 225, which leaves 75 visible.
void AllyTotalHealthUI::ApplyInset(engine::RectTransform* bar, float inset) {
    if (!bar) return;
    const Vec2 offset = bar->offsetMax();
    bar->SetOffsetMax(Vec2(-inset, offset.y));
}

void AllyTotalHealthUI::Update() {
    // Runs before the layout check, so a fade still advances when no bar can be measured.
    StepFade();
    if (!MeasureLayout()) return;
    if (!_hudStarsLaidOut) _hudStarsLaidOut = PlaceMarkers();

    int current = 0, maximum = 0;
    AllyRegistry::GetAliveAlliesHealthTotals(current, maximum);
    // Separates allies that have all fallen (empty bar) from allies not counted yet (full bar).
    if (maximum > 0) _everHadPositivePool = true;
    const float m = LevelBuffs::AllyHealthMultiplier();
    const bool exhausted = AllyRegistry::AliveCount() <= 0;
    // Dividing out the buff gives the pool that the main bars treat as 100 percent. With m = 1.5
    // and a maximum of 1500, baseMax is 1000, so a current sum of 1200 fills the main bars and
    // leaves 200 for the boost bar. The floor of 1 keeps a smaller multiplier from enlarging the
    // base.
    const float baseMax = static_cast<float>(maximum) / std::max(m, 1.f);
    float f = 1.f;
    if (exhausted && _everHadPositivePool)
        f = 0.f;
    else if (baseMax > 0.f)
        f = Clamp01(static_cast<float>(current) / baseMax);
    _fraction = f;

    ApplyInset(hpBarInstant.Get(), _maxRightInstant * (1.f - f));
    // Closes the gap at a constant rate in layout units per second, in both directions: at a speed
    // of 200, a gap of 60 takes 0.3 seconds.
    _smoothRightInset = MoveTowards(_smoothRightInset, _maxRightSmooth * (1.f - f),
                                    hpBarSmoothSpeed * engine::Time::DeltaTime());
    ApplyInset(hpBarSmooth.Get(), _smoothRightInset);
    UpdateBoost(current, baseMax, maximum, m > 1.f, exhausted);

    // Any drop in the sum restarts the pulse at full strength, even in mid-pulse. The first pass
    // only records the sum.
    if (_sumTrackingReady && current < _lastCurrentSum) _hitAnimTimer = damagePulseDuration;
    _lastCurrentSum = current;
    _sumTrackingReady = true;

    const float p = 100.f * f;
    const int shown = RoundHalfToEven(p);
    if (shown != _lastPercentWritten) {
        _lastPercentWritten = shown;
        const std::string label = std::to_string(shown) + "%";
        for (const auto& text : hpPercentLabels)
            if (text) text->SetText(label);
        // A label may be in both lists, and the new percent has then replaced the dead text.
        // Clearing the flag lets the block below write it again in the same frame.
        _deadWritten = false;
    }
    const bool dead = exhausted && _everHadPositivePool && !deadLabelText.empty();
    if (dead && !_deadWritten) {
        for (const auto& text : damagePulseLabels)
            if (text) text->SetText(deadLabelText);
        _deadWritten = true;
    }
    UpdatePulse();
    // Takes the unrounded percent, so the label's rounding does not decide whether a star is held.
    UpdateMarkers(p);
}

// Shows how much of the buff's extra health is left. With a base of 1000, a maximum of 1500 and a
// current sum of 1200, a is 200 / 500 = 0.4 and the inset is 0.6 of the width. At or below the
// base pool, a is 0 and the boost objects are hidden.
void AllyTotalHealthUI::UpdateBoost(int current, float baseMax, int maximum, bool buffActive,
                                    bool exhausted) {
    const float extra = std::max(static_cast<float>(maximum) - baseMax, 0.f);
    float a = 0.f;
    if (buffActive && extra > 0.f && !exhausted) a = Clamp01((static_cast<float>(current) - baseMax) / extra);
    const bool show = buffActive && _everHadPositivePool && a > 1e-4f;
    if (!_boostStateWritten || show != _boostObjectsShown) {
        _boostObjectsShown = show;
        _boostStateWritten = true;
        for (const auto& go : healthBoostObjects)
            if (go) SetActiveIfChanged(*go, show);
        if (hpBarBoost) SetActiveIfChanged(hpBarBoost->gameObject(), show);
    }
    engine::RectTransform* bar = hpBarBoost.Get();
    if (!show || !bar) return;
    // Measured after the bar has been switched on, with the inset at 0 to get the full width. A
    // width of 0.01 or less is read again on the next pass.
    if (!_boostMeasured) {
        ApplyInset(bar, 0.f);
        _maxRightBoost = bar->rect().width;
        _boostMeasured = _maxRightBoost > 0.01f;
    }
    if (_boostMeasured) ApplyInset(bar, (1.f - a) * _maxRightBoost);
}

// Scale and colour are computed from stored baselines, so repeated pulses do not add up and a
// weight of 0 gives back the baseline values.
void AllyTotalHealthUI::UpdatePulse() {
    float w = 0.f;
    if (_hitAnimTimer > 0.f) {
        // A quarter cosine from 1 at the hit to 0 at the end; with half the time left, w is about
        // 0.71. The timer is reduced afterwards, so the hit frame shows the full peak.
        w = std::cos((1.f - _hitAnimTimer / std::max(damagePulseDuration, 0.01f)) * 0.5f *
                     std::numbers::pi_v<float>);
        _hitAnimTimer = std::max(0.f, _hitAnimTimer - engine::Time::DeltaTime());
    }
    if (!_labelBaselinesCaptured) {
        for (const auto& text : damagePulseLabels) {
            if (!text) continue;
            // A label listed twice gets one baseline and is written once per pass.
            const bool seen = std::any_of(_labelBaselines.begin(), _labelBaselines.end(),
                                          [&](const LabelFxBaseline& b) { return b.Text == text.Get(); });
            if (!seen) _labelBaselines.push_back({text, text->color, text->transform().localScale()});
        }
        _labelBaselinesCaptured = true;
    }
    if (!_graphicBaselinesCaptured) {
        for (const auto& entry : damagePulseGraphics) {
            if (!entry.rectTransform && !entry.image) continue;
            GraphicFxBaseline b;
            b.Rect = entry.rectTransform;
            b.Image = entry.image;
            // A missing half gets a neutral baseline that is not applied, because the loop below
            // checks each reference.
            b.BaseScale = entry.rectTransform ? entry.rectTransform->transform().localScale() : Vec3(1.f);
            b.BaseImageColor = entry.image ? entry.image->color : Vec4(1.f);
            _graphicBaselines.push_back(b);
        }
        _graphicBaselinesCaptured = true;
    }
    const float c = Clamp01(w);
    for (const LabelFxBaseline& b : _labelBaselines) {
        engine::Text* text = b.Text.Get();
        if (!text) continue;
        const float s = 1.f + (damageScalePeak - 1.f) * w;
        text->transform().SetLocalScale(Vec3(b.BaseScale.x * s, b.BaseScale.y * s, b.BaseScale.z));
        text->color = b.BaseColor + (damageTextColor - b.BaseColor) * c;
    }
    for (const GraphicFxBaseline& b : _graphicBaselines) {
        if (engine::RectTransform* rect = b.Rect.Get()) {
            const engine::Rect r = rect->rect();
            const float width = std::max(r.width, 0.01f);
            const float height = std::max(r.height, 0.01f);
            // The growth comes from the shorter side and is the same length on both axes, so a
            // long bar does not stretch far sideways. For 200 by 20, a peak of 1.2 and w = 1, d is
            // 4: x scales by 1.02 and y by 1.2.
            const float d = std::min(width, height) * (damageScalePeak - 1.f) * w;
            rect->transform().SetLocalScale(
                Vec3(b.BaseScale.x * (1.f + d / width), b.BaseScale.y * (1.f + d / height), b.BaseScale.z));
        }
        if (engine::Image* image = b.Image.Get())
            image->color = b.BaseImageColor + (damageImageColor - b.BaseImageColor) * c;
    }
}

// Returns false while there are no markers, no track or no track width, and Update then asks again
// next frame. After a success it is not repeated until the next OnEnable.
bool AllyTotalHealthUI::PlaceMarkers() {
    if (hudStarMarkers.empty()) return false;
    engine::RectTransform* track = hudStarTrackRect.Get();
    if (!track && hpBarInstant) {
        if (engine::Transform* parent = hpBarInstant->transform().parent())
            track = parent->gameObject().GetComponent<engine::RectTransform>();
    }
    if (!track) return false;
    const float width = track->rect().width;
    if (width <= 0.01f) return false;
    const float thresholds[2] = {_twoStarsMinHpPct, _threeStarsMinHpPct};
    for (std::size_t i = 0; i < hudStarMarkers.size(); ++i) {
        const HudStarMarkerEntry& entry = hudStarMarkers[i];
        // The stick is what gets placed when an entry has one; the star is placed only without it.
        engine::Image* layout = entry.trackStick ? entry.trackStick.Get() : entry.starGraphic.Get();
        if (!layout) continue;
        engine::GameObject& shown = layout->gameObject();
        // Surplus entries are hidden before thresholds is indexed. HudStarSlotsUsed must not
        // exceed 2, the size of that array.
        if (i >= static_cast<std::size_t>(HudStarSlotsUsed)) {
            shown.SetActive(false);
            continue;
        }
        shown.SetActive(true);
        auto& rect = engine::RectTransform::Ensure(shown);
        rect.transform().SetParent(&track->transform(), false);
        // Anchored to the left middle, so x is the distance from the track's left edge: a
        // threshold of 50 on a track 400 wide gives 200.
        rect.SetAnchors(Vec2(0.f, 0.5f), Vec2(0.f, 0.5f));
        rect.SetPivot(Vec2(0.5f));
        rect.SetAnchoredPosition(Vec2(width * Clamp01(thresholds[i] / 100.f), hudStarsAnchoredY));
        if (hudStarsMoveToFront) rect.transform().SetAsLastSibling();
    }
    for (std::size_t i = 0; i < _slots.size() && i < hudStarMarkers.size(); ++i) {
        if (engine::Image* star = hudStarMarkers[i].starGraphic.Get()) {
            _slots[i].baseScale = star->transform().localScale();
            _slots[i].baseCaptured = true;
        }
    }
    return true;
}

// The slot must be a valid index into hudStarMarkers. If no sprite is assigned for the state, the
// current one stays.
void AllyTotalHealthUI::SwapSprite(int slot, bool held) {
    engine::Image* star = hudStarMarkers[static_cast<std::size_t>(slot)].starGraphic.Get();
    if (!star) return;
    const auto& sprite = held ? hudStarIconSpriteSecured : hudStarIconSpriteAtRisk;
    if (sprite) star->sprite = sprite;
}

void AllyTotalHealthUI::UpdateMarkers(float percent) {
    if (!_hudStarsLaidOut) return;
    const float thresholds[2] = {_twoStarsMinHpPct, _threeStarsMinHpPct};
    const int slots = std::min<int>(HudStarSlotsUsed, static_cast<int>(hudStarMarkers.size()));
    for (int i = 0; i < slots; ++i) {
        const HudStarMarkerEntry& entry = hudStarMarkers[static_cast<std::size_t>(i)];
        engine::Image* star = entry.starGraphic.Get();
        // A hidden star's slot is left untouched, so a change made meanwhile is noticed once the
        // star is visible again.
        if (!star || !star->gameObject().activeInHierarchy()) continue;
        StarSlot& slot = _slots[static_cast<std::size_t>(i)];
        // The epsilon still counts a percent that float error leaves just under the threshold.
        const bool held = percent + StarThresholdEpsilon >= thresholds[i];
        if (engine::Image* stick = entry.trackStick.Get())
            stick->color = held ? hudStarStickSecuredColor : hudStarStickAtRiskColor;
        // The first evaluation has no earlier state to change from, so it sets the sprite at once.
        if (!slot.heldValid) {
            SwapSprite(i, held);
            slot.held = held;
            slot.heldValid = true;
            continue;
        }
        // A change restarts the timer even in mid-run, and its target replaces a swap that is
        // still pending.
        if (held != slot.held) {
            slot.held = held;
            slot.springRunning = true;
            slot.springElapsed = 0.f;
            slot.swapTarget = held;
            slot.swapDone = false;
            slot.swapPending = hudStarSpriteSwapNormalizedTime > 1e-4f;
            if (!slot.swapPending) {
                SwapSprite(i, held);
                slot.swapDone = true;
            }
        }
        if (slot.springRunning) {
            // Unscaled, so slowed game time does not delay the swap. With a duration of 0.4 and a
            // swap time of 0.5, the sprite changes after 0.2 seconds.
            slot.springElapsed += engine::Time::UnscaledDeltaTime();
            const float t = Clamp01(slot.springElapsed / std::max(hudStarSpringDuration, 0.02f));
            if (slot.swapPending && t + 1e-4f >= Clamp01(hudStarSpriteSwapNormalizedTime)) {
                SwapSprite(i, slot.swapTarget);
                slot.swapPending = false;
                slot.swapDone = true;
            }
            if (t >= 1.f) {
                if (slot.swapPending) SwapSprite(i, slot.swapTarget);
                slot.swapPending = false;
                slot.springRunning = false;
            }
        }
    }
}

float AllyTotalHealthUI::Opacity() const {
    return visibilityCanvasGroup ? visibilityCanvasGroup->alpha : 1.f;
}

void AllyTotalHealthUI::ApplyOpacity(float alpha) {
    engine::CanvasGroup* group = visibilityCanvasGroup.Get();
    if (!group) return;
    group->alpha = Clamp01(alpha);
    // Near zero opacity the group stops taking input, so a hidden but active panel does not block
    // what lies behind it.
    const bool live = group->alpha > 0.001f;
    group->blocksRaycasts = live;
    group->interactable = live;
}

// Fades in from the current opacity, so reversing an unfinished fade-out causes no jump. With d at
// or below 0, or opacity already at 1, it goes straight to full opacity and the rest position.
void AllyTotalHealthUI::EnableUI(float d) {
    _visibilityFadeActive = false;
    gameObject().SetActive(true);
    EnsureCanvasGroup();
    if (!visibilityCanvasGroup) return;
    const float current = Opacity();
    if (d > 0.f && std::fabs(current - 1.f) >= 1e-6f) {
        _visibilityFadeActive = true;
        _visibilityFadeFrom = current;
        _visibilityFadeTo = 1.f;
        _visibilityFadeElapsed = 0.f;
        _visibilityFadeDuration = d;
        _slideActive = _slideRect && hideSlideUpPixels > 0.f;
        if (_slideActive) {
            _visibilitySlideFrom = _slideRect->anchoredPosition();
            _visibilitySlideTo = _visibilitySavedRestAnchoredPos;
        }
    } else {
        ApplyOpacity(1.f);
        if (_slideRect) _slideRect->SetAnchoredPosition(_visibilitySavedRestAnchoredPos);
    }
}

// Hides through opacity and slide only. The object stays active because StepFade depends on
// Update.
void AllyTotalHealthUI::DisableUI(float d) {
    _visibilityFadeActive = false;
    if (!gameObject().activeInHierarchy()) return;
    EnsureCanvasGroup();
    const float current = Opacity();
    if (d <= 0.f) {
        if (_slideRect) {
            _visibilitySavedRestAnchoredPos = _slideRect->anchoredPosition();
            if (hideSlideUpPixels > 0.f)
                _slideRect->SetAnchoredPosition(_visibilitySavedRestAnchoredPos +
                                                Vec2(0.f, hideSlideUpPixels));
        }
        ApplyOpacity(0.f);
        return;
    }
    // Already transparent: returns before the rest position is saved, so a raised panel is not
    // recorded as being at rest.
    if (std::fabs(current) < 1e-30f) {
        ApplyOpacity(0.f);
        return;
    }
    if (_slideRect) _visibilitySavedRestAnchoredPos = _slideRect->anchoredPosition();
    _visibilityFadeActive = true;
    _visibilityFadeFrom = current;
    _visibilityFadeTo = 0.f;
    _visibilityFadeElapsed = 0.f;
    _visibilityFadeDuration = d;
    _slideActive = _slideRect && hideSlideUpPixels > 0.f;
    if (_slideActive) {
        _visibilitySlideFrom = _visibilitySavedRestAnchoredPos;
        _visibilitySlideTo = _visibilitySavedRestAnchoredPos + Vec2(0.f, hideSlideUpPixels);
    }
}

void AllyTotalHealthUI::StepFade() {
    if (!_visibilityFadeActive) return;
    // Unscaled, so a fade keeps its real duration while game time is slowed or stopped.
    _visibilityFadeElapsed += engine::Time::UnscaledDeltaTime();
    const float a =
        _visibilityFadeDuration > 0.f ? Clamp01(_visibilityFadeElapsed / _visibilityFadeDuration) : 1.f;
    ApplyOpacity(_visibilityFadeFrom + a * (_visibilityFadeTo - _visibilityFadeFrom));
    if (_slideActive && _slideRect)
        _slideRect->SetAnchoredPosition(_visibilitySlideFrom +
                                        a * (_visibilitySlideTo - _visibilitySlideFrom));
    if (a >= 1.f) {
        _visibilityFadeActive = false;
        // Only a finished fade-in refreshes the rest position; a fade-out ends at the raised one.
        if (_visibilityFadeTo >= 1.f && _slideRect)
            _visibilitySavedRestAnchoredPos = _slideRect->anchoredPosition();
    }
}

}  // namespace game
