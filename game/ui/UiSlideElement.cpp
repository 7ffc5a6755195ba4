/*
 * Poses one element between its rest and hidden poses from a single amount of being shown.
 * ApplyShown captures the rest pose on first use, then sets position, scale and alpha as the flags
 * ask. Position and scale are computed from the captured pose, not the current one, so repeated
 * calls do not drift. It keeps no clock: the caller supplies the amount each time.
 */
#include "game/ui/UiSlideElement.h"

#include "engine/core/Mathf.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UiSlideElement::Awake() {
    EnsureRect();
    if (fade && !canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
}

// Looks the rect up on demand, so posing also works before Awake has run.
bool UiSlideElement::EnsureRect() {
    if (!_rect) _rect = GetComponent<engine::RectTransform>();
    return static_cast<bool>(_rect);
}

void UiSlideElement::CaptureRestPose() {
    // A second capture could take a displaced position for the rest pose.
    if (_restCaptured || !EnsureRect()) return;
    _restAnchoredPosition = _rect->anchoredPosition();
    _restScale = transform().localScale();
    _restCaptured = true;
}

engine::Vec2 UiSlideElement::HiddenOffset() const {
    float d = distance;
    if (d <= 0.f) {
        // Computed each time, so the hidden pose follows the current screen size.
        const bool horizontal = direction == SlideDirection::Left || direction == SlideDirection::Right;
        float canvasSize = 0.f;
        if (engine::Canvas* canvas = GetComponentInParent<engine::Canvas>(true)) {
            // The root canvas covers the screen in its own units; read the screen now rather than its last
            // layout.
            const float scaleFactor = canvas->rootCanvas()->ScaleFactor();
            const float screen =
                static_cast<float>(horizontal ? engine::Screen::width() : engine::Screen::height());
            // Dividing pixels by the scale factor gives canvas units: 1920 at a factor of 1.5 is
            // 1280, and an own width of 200 makes the distance 1480.
            canvasSize = scaleFactor > 0.f ? screen / scaleFactor : screen;
        }
        float ownSize = 0.f;
        if (const engine::RectTransform* rect = _rect.Get()) {
            const engine::Rect r = rect->rect();
            ownSize = horizontal ? r.width : r.height;
        }
        d = canvasSize + ownSize;
    }
    switch (direction) {
        case SlideDirection::Left:
            return {-d, 0.f};
        case SlideDirection::Right:
            return {d, 0.f};
        case SlideDirection::Up:
            return {0.f, d};
        case SlideDirection::Down:
            return {0.f, -d};
    }
    // Reached only when direction holds none of the four named values.
    return {0.f, 0.f};
}

void UiSlideElement::ApplyShown(float shown01) {
    if (!EnsureRect()) return;
    CaptureRestPose();
    const float s = shown01;
    if (slide) {
        const engine::Vec2 hidden = _restAnchoredPosition + HiddenOffset();
        // With rest at x 0 and hidden at 1480, s of 0.25 gives 1110, and an overshoot to 1.05
        // gives -74.
        _rect->SetAnchoredPosition(hidden + (_restAnchoredPosition - hidden) * s);
    }
    // With hiddenScale 0.85, s of 0.5 gives 0.925 of the rest scale.
    if (scale) transform().SetLocalScale(_restScale * (hiddenScale + (1.f - hiddenScale) * s));
    if (fade) {
        // An element that has never woken (inactive since creation) finds its group here.
        if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
        if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = engine::Clamp01(s);
    }
}

}  // namespace game
