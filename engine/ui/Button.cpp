/*
 * Tracks the one pointer that pressed the button and raises its events, while ApplyTint works out
 * the colour anew from the current state whenever it is called.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveFor(transform()).interactable;
}

void Button::Click() {
    if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    _pressed = true;
    _pressPointer = data.pointerId;
    ApplyTint();
    onPointerDown.Invoke();
}

void Button::OnPointerUp(PointerEventData& data) {
    // With several fingers down, only the one recorded last by OnPointerDown may release the
    // button. Interactability is not checked, so a button disabled while held still gets its
    // release.
    if (!_pressed || data.pointerId != _pressPointer) return;
    _pressed = false;
    ApplyTint();
    onPointerUp.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
    // Cleared because the release may never arrive; onPointerUp is not raised here.
    _pressed = false;
    ApplyTint();
}

// Groups above may change interactivity at any time; the tint follows once per frame.
void Button::LateUpdate() { ApplyTint(); }

void Button::ApplyTint() {
    if (!tintTarget) return;
    Graphic* g = targetGraphic.Get();
    if (!g) g = GetComponent<Graphic>();
    if (!g) return;
    const Vec4 c = !IsInteractable() ? colors.disabledColor
                   : _pressed        ? colors.pressedColor
                                     : colors.normalColor;
    g->SetTint(c * colors.colorMultiplier);
}

}  // namespace engine
