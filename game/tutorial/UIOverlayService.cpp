/*
 * Highlights one UI element by lifting it onto the service's own canvas over a dimming panel, with
 * an optional pulse, ray blocker and animated finger. Show records the element's parent, sibling
 * index, rect and scale before changing them, and StopAll uses that record to put it back. Clear
 * ends a highlight too, but destroys a lifted element instead of returning it. Update moves the
 * finger while it is shown, and the pulse runs as a routine of its own.
 */
#include "game/tutorial/UIOverlayService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIOverlayService::Awake() {
    if (_instance.Get() && _instance.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    // The finger and panels may be active in the scene as authored, so the service starts by
    // hiding them.
    ParkFinger();
    HidePanels();
}

void UIOverlayService::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

// This and the next three queries read the objects' own active flags, so there is no second copy
// of the state to keep in step. A missing object counts as not shown.
bool UIOverlayService::FingerShown() const {
    const engine::RectTransform* finger = _finger.Get();
    return finger && finger->gameObject().activeSelf();
}
bool UIOverlayService::InputBlocked() const {
    const engine::Image* panel = _inputBlockFade.Get();
    return panel && panel->gameObject().activeSelf();
}
bool UIOverlayService::Dimmed() const {
    const engine::Image* panel = _fadePanel.Get();
    return panel && panel->gameObject().activeSelf();
}
bool UIOverlayService::BlockingRays() const {
    const engine::Image* panel = _raycastBlocker.Get();
    return panel && panel->gameObject().activeSelf();
}

namespace {

// The two corners are sorted after conversion, so width and height come out non-negative even if
// an axis is flipped on the way to the screen.
engine::Rect OnScreen(const engine::RectTransform& rect) {
    const engine::Rect r = rect.rect();
    const engine::Vec2 a = rect.LocalToScreen(r.min());
    const engine::Vec2 b = rect.LocalToScreen(r.max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

// The tap animation moves the ring by up to this much from its base (element units).
constexpr float kTapTravelX = 8.f;
constexpr float kTapTravelY = 14.f;

}  // namespace

// Includes the finger where it is at this moment, so the result shifts with its animation. It is
// an empty rect when nothing is highlighted.
engine::Rect UIOverlayService::HighlightScreenRect() const {
    const engine::RectTransform* element = _activeElement.Get();
    if (!element) return {};
    engine::Rect out = OnScreen(*element);
    if (FingerShown()) out = Union(out, OnScreen(*_finger.Get()));
    return out;
}

engine::Vec2 UIOverlayService::FingerTapPoint() const {
    const engine::RectTransform* element = _activeElement.Get();
    if (!element) return engine::Vec2(0.f);
    // The ring is centred on the finger's pivot, which stands at the element's centre plus the offset.
    const engine::RectTransform* f = _finger.Get();
    const engine::Vec2 at = f && FingerShown() ? f->anchoredPosition() : _fingerBase;
    // The finger's anchors are at the element's centre, so its position is an offset from there;
    // adding the rect's centre turns it into the element's local coordinates.
    return element->LocalToScreen(element->rect().center() + at);
}

UIOverlayService::RectState UIOverlayService::Capture(const engine::RectTransform& rect) {
    RectState s;
    s.anchorMin = rect.anchorMin();
    s.anchorMax = rect.anchorMax();
    s.pivot = rect.pivot();
    s.sizeDelta = rect.sizeDelta();
    s.anchoredPosition = rect.anchoredPosition();
    return s;
}

// Anchors and pivot go first because size delta and anchored position are measured against them.
void UIOverlayService::Apply(engine::RectTransform& rect, const RectState& s) {
    rect.SetAnchors(s.anchorMin, s.anchorMax);
    rect.SetPivot(s.pivot);
    rect.SetSizeDelta(s.sizeDelta);
    rect.SetAnchoredPosition(s.anchoredPosition);
}

void UIOverlayService::Show(engine::RectTransform* element, bool doPulse, bool doFade, bool blockRay,
                            bool overllay, bool finger, FingerAnimType fingerAnimType, float fingerScale,
                            std::optional<engine::Vec2> fingerOffset, bool useClone) {
    if (!element) return;
    // The previous element must be back in place before the record below is taken; otherwise
    // showing the same element twice would store the canvas as its original parent.
    if (_activeElement.Get()) StopAll();
    // Showing an element also ends an input block set by SetActiveInput(false).
    if (engine::Image* panel = _inputBlockFade.Get()) panel->gameObject().SetActive(false);

    _activeElement = element;
    engine::Transform& t = element->transform();
    _originalParent = t.parent();
    _originalSiblingIndex = t.GetSiblingIndex();
    _originalLocalScale = t.localScale();
    _originalRect = Capture(*element);

    if (engine::Image* blocker = _raycastBlocker.Get()) blocker->gameObject().SetActive(blockRay);
    if (overllay && _canvas.Get()) {
        // The size is read before the element moves, as stretched anchors make it depend on the
        // parent. An element with a rect of 200 by 80 may have a size delta of 0; with both
        // anchors at the centre, the size delta has to be the full 200 by 80.
        const engine::Rect r = element->rect();
        if (t.parent()) {
            // No live copies in this engine: an empty stand-in of the same rect keeps the element's slot, so
            // a layout (the mission grid) does not close the gap while it is lifted. Only with `useClone`
            // does the element come back to where the stand-in stands.
            engine::GameObject& stand =
                engine::GameObject::Create(element->gameObject().name + " (stand-in)", t.parent());
            auto& standRect = engine::RectTransform::Ensure(stand);
            Apply(standRect, _originalRect);
            stand.transform().SetSiblingIndex(_originalSiblingIndex);
            (useClone ? _clone : _slotHolder) = &standRect;
        }
        t.SetParent(&_canvas.Get()->transform(), true);
        // Changing the anchors and size would shift the element, so its position on the canvas is
        // read first and put back afterwards.
        const engine::Vec3 at = t.localPosition();
        element->SetAnchors(engine::Vec2(0.5f), engine::Vec2(0.5f));
        element->SetSizeDelta(engine::Vec2(r.width, r.height));
        t.SetLocalPosition(at);
        t.SetAsLastSibling();
        _lifted = true;
    }
    // The dimming panel sits just under the lifted element; the finger above it.
    if (engine::Image* fade = _fadePanel.Get()) {
        fade->gameObject().SetActive(doFade);
        if (doFade && _lifted) {
            // Both calls move their object to the end, so this order leaves the panel second to
            // last and the element last, drawn over it.
            fade->transform().SetAsLastSibling();
            t.SetAsLastSibling();
        }
    }
    if (finger) {
        if (engine::RectTransform* f = _finger.Get()) {
            f->gameObject().SetActive(true);
            // As a child of the element, the finger follows its lift and its pulse.
            f->transform().SetParent(&t, false);
            f->transform().SetLocalScale(engine::Vec3(fingerScale));
            f->SetAnchors(engine::Vec2(0.5f), engine::Vec2(0.5f));
            // The ring must tap the element itself through the whole tap: an offset that would put it off a
            // small element (a tab) is pulled in.
            _fingerBase = fingerOffset.value_or(engine::Vec2(0.f));
            const engine::Vec2 half = element->rect().size() * 0.5f;
            const engine::Vec2 margin =
                engine::Vec2(std::min(6.f, half.x * 0.25f), std::min(6.f, half.y * 0.25f));
            // The limits leave room for the tap's travel to the right and down. For an element of
            // 100 by 60 the margin is 6, x may run from -44 to 36 and y from -10 to 24. An offset
            // of (60, -40) becomes (36, -10), and the tap then reaches (44, -24), still inside.
            const float xMin = -half.x + margin.x, xMax = half.x - margin.x - kTapTravelX;
            const float yMin = -half.y + margin.y + kTapTravelY, yMax = half.y - margin.y;
            // If the element is too small for the travel, the limits cross and the movement is
            // centred instead: at a width of 8 they are -3 and -5, so x starts at -4 and swings to
            // 4.
            _fingerBase.x = xMin <= xMax ? std::clamp(_fingerBase.x, xMin, xMax) : -kTapTravelX * 0.5f;
            _fingerBase.y = yMin <= yMax ? std::clamp(_fingerBase.y, yMin, yMax) : kTapTravelY * 0.5f;
            f->SetAnchoredPosition(_fingerBase);
            f->transform().SetAsLastSibling();
            _fingerAnim = fingerAnimType;
            _fingerClock = 0.f;
            _fingerScale = fingerScale;
        }
    }
    if (doPulse) {
        _pulseRoutine = StartRoutine(Pulse());
        _pulsing = true;
    }
}

// Has work only while the finger is shown. The clock is unscaled, so the finger keeps moving when
// the time scale is 0.
void UIOverlayService::Update() {
    engine::RectTransform* f = _finger.Get();
    if (!f || !f->gameObject().activeSelf()) return;
    if (!_activeElement.Get()) {
        // The element went with its panel (destroyed under the finger): nothing is highlighted any more.
        StopAll();
        return;
    }
    _fingerClock += engine::Time::UnscaledDeltaTime();
    if (_fingerAnim == FingerAnimType::Tap) {
        // Swings smoothly from 0 to 1 and back in 0.9 seconds. At 0.45 seconds the finger is 8
        // right of and 14 below its base, at 88% of its scale.
        const float k = 0.5f - 0.5f * std::cos(_fingerClock * 6.2832f / 0.9f);
        f->SetAnchoredPosition(_fingerBase + engine::Vec2(kTapTravelX * k, -kTapTravelY * k));
        f->transform().SetLocalScale(engine::Vec3(1.f - 0.12f * k) * _fingerScale);
    } else {
        // A sweep takes 1.4 seconds: the finger goes from -140 to 140 in the first 80% (1.12
        // seconds), rests there, then jumps back to the left.
        const float k = std::fmod(_fingerClock, 1.4f) / 1.4f;
        f->SetAnchoredPosition(_fingerBase + engine::Vec2(-140.f + 280.f * std::min(1.f, k * 1.25f), 0.f));
    }
}

// One full cycle takes about _pulseSpeed seconds, half for each direction, so a larger value means
// a slower pulse.
engine::Routine UIOverlayService::Pulse() {
    for (;;) {
        co_await ScaleTo(_pulseMaxScale, _pulseSpeed * 0.5f);
        co_await ScaleTo(_pulseMinScale, _pulseSpeed * 0.5f);
    }
}

engine::Routine UIOverlayService::ScaleTo(float factor, float duration) {
    engine::RectTransform* element = _activeElement.Get();
    if (!element) co_return;
    const engine::Vec3 start = element->transform().localScale();
    // The target is a multiple of the recorded scale, not of the current one, so repeated pulses
    // do not add up.
    const engine::Vec3 end = _originalLocalScale * factor;
    const float d = std::max(0.001f, duration);
    float t = 0.f;
    for (;;) {
        element = _activeElement.Get();
        if (!element) co_return;
        if (t >= 1.f) {
            element->transform().SetLocalScale(end);
            co_return;
        }
        t += engine::Time::DeltaTime() / d;
        const float u = std::clamp(t, 0.f, 1.f);
        // Smoothstep: the change is slow at both ends, with 0.25 of the time giving about 0.16 of
        // the way.
        const float s = u * u * (3.f - 2.f * u);
        element->transform().SetLocalScale(start + (end - start) * s);
        co_await engine::NextFrame();
    }
}

void UIOverlayService::ParkFinger() {
    engine::RectTransform* f = _finger.Get();
    if (!f) return;
    f->gameObject().SetActive(false);
    if (engine::Canvas* canvas = _canvas.Get()) f->transform().SetParent(&canvas->transform(), true);
}

// The input block is among these panels, so StopAll and Clear lift it too; a block that should
// outlast them has to be set afterwards.
void UIOverlayService::HidePanels() {
    for (engine::Image* panel : {_fadePanel.Get(), _raycastBlocker.Get(), _inputBlockFade.Get()})
        if (panel) panel->gameObject().SetActive(false);
}

void UIOverlayService::StopAll() {
    // The pulse stops before the scale is restored below, or its next step would overwrite it.
    if (_pulsing) StopRoutine(_pulseRoutine);
    _pulsing = false;
    // The finger first: it may hang under the element that goes back (or goes away) next.
    ParkFinger();
    if (engine::RectTransform* element = _activeElement.Get()) {
        engine::Transform* parent = _originalParent.Get();
        if (_lifted && !parent) {
            engine::Destroy(&element->gameObject());  // its scene was unloaded meanwhile
        } else if (_lifted) {
            element->transform().SetParent(parent, true);
            element->transform().SetSiblingIndex(_originalSiblingIndex);
            // The recorded anchors and position only fit the original parent, so this comes after
            // the reparenting.
            Apply(*element, _originalRect);
            if (engine::RectTransform* clone = _clone.Get())
                element->SetAnchoredPosition(clone->anchoredPosition());
        }
        // Also needed for an element that was not lifted, since the pulse scales it in place.
        element->transform().SetLocalScale(_originalLocalScale);
    }
    for (engine::RectTransform* stand : {_clone.Get(), _slotHolder.Get()})
        if (stand) engine::Destroy(&stand->gameObject());
    _clone = nullptr;
    _slotHolder = nullptr;
    _activeElement = nullptr;
    _lifted = false;
    HidePanels();
}

void UIOverlayService::Clear() {
    if (_pulsing) StopRoutine(_pulseRoutine);
    _pulsing = false;
    ParkFinger();
    if (engine::RectTransform* element = _activeElement.Get())
        if (_lifted) engine::Destroy(&element->gameObject());
    for (engine::RectTransform* stand : {_clone.Get(), _slotHolder.Get()})
        if (stand) engine::Destroy(&stand->gameObject());
    _clone = nullptr;
    _slotHolder = nullptr;
    _activeElement = nullptr;
    _lifted = false;
    HidePanels();
}

void UIOverlayService::SetActiveInput(bool value) {
    engine::Log(std::string("[UIOverlayService] Setting active input to ") + (value ? "True" : "False"));
    // The panel blocks input while active, so the value is inverted: true hides it and false shows
    // it.
    if (engine::Image* panel = _inputBlockFade.Get()) panel->gameObject().SetActive(!value);
}

}  // namespace game
