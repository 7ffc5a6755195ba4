#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

// A clickable element: onClick fires when a pointer goes down and up on it while it is interactable (its own
// flag and every canvas group above it). Its target graphic is tinted by state: normal, pressed, disabled.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    struct ColorBlock {
        Vec4 normalColor{1.f};
        Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
        Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1.f;
    };

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // null: the Graphic on this object
    ColorBlock colors;
    bool tintTarget = true;

    Event<> onClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    // Raises onClick as a tap would (when interactable).
    void Click();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

private:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void ApplyTint();

    bool _pressed = false;
    int _pressPointer = 0;
};

}  // namespace engine
