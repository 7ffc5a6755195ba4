/*
 * Keeps a number within a range, turns presses and drags into that number, and moves the anchors
 * of the fill and handle to match. A pointer position becomes a fraction of the container's rect
 * and then a value, which goes through Set to be clamped, stored, shown and announced. The range
 * fields are public and may change between calls, so value() clamps the stored number again when
 * it is read.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::ClampValue(float v) const {
    // The ends are sorted for the clamp, so minValue may be the larger one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::nearbyint(v);
    return v;
}

float Slider::value() const { return ClampValue(_value); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // With equal ends there is no span to take a fraction of, so the slider shows as empty.
    if (Approximately(minValue, maxValue)) return 0.f;
    return InverseLerp(minValue, maxValue, value());
}

// A range of 10 to 20 and a fraction of 0.25 give 12.5, which Set then rounds to 12 if
// wholeNumbers is on.
void Slider::SetNormalizedValue(float v) { SetValue(minValue + (maxValue - minValue) * Clamp01(v)); }

bool Slider::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveFor(transform()).interactable;
}

void Slider::Set(float v, bool notify) {
    const float next = ClampValue(v);
    const bool changed = next != _value;
    _value = next;
    // Runs even when the value is unchanged, so an edited range shows, and before the event, so
    // listeners find the anchors up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(next);
}

void Slider::OnEnable() { UpdateVisuals(); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 mn = fill->anchorMin(), mx = fill->anchorMax();
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the anchors across the slider
        // keep their values.
        mn[axis] = reversed ? 1.f - t : 0.f;
        mx[axis] = reversed ? 1.f : t;
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 mn = handle->anchorMin(), mx = handle->anchorMax();
        // Both anchors meet at one point, so the handle's length along the slider is its size
        // delta.
        mn[axis] = mx[axis] = reversed ? 1.f - t : t;
        handle->SetAnchors(mn, mx);
    }
}

// The value follows the pointer across the handle's (else the fill's, else the slider's own) container.
void Slider::SetFromPointer(Vec2 screen) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get(); h && h->transform().parent())
        area = h->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* f = fillRect.Get(); f && f->transform().parent())
            area = f->transform().parent()->gameObject().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocal(screen, local)) return;
    const Rect r = area->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // The rect is relative to the pivot, so its start is subtracted: local x 50 in a rect from
    // -100 with width 200 gives 0.75. An area without extent gives 0.
    float t = horizontal ? (r.width > 0.f ? (local.x - r.x) / r.width : 0.f)
                         : (r.height > 0.f ? (local.y - r.y) / r.height : 0.f);
    t = Clamp01(t);
    SetNormalizedValue(reversed ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    // Without the threshold, the value follows the first small movement after the press.
    data.useDragThreshold = false;
    SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (!IsInteractable()) return;
    SetFromPointer(data.position);
}

}  // namespace engine
