#pragma once
#include <cstdint>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

enum class SlideDirection : std::int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

// One animated part of a menu panel: slides, scales and fades between its rest pose and a hidden pose as
// its panel (MenuPanelSlideTransition) shows or hides it.
class UiSlideElement final : public engine::Component {
public:
    bool slide = true;
    SlideDirection direction = SlideDirection::Right;
    float distance = 0.f;  // 0 or less: the root canvas's size plus the element's own, along the direction
    bool scale = false;
    float hiddenScale = 0.85f;
    bool fade = false;
    engine::Ref<engine::CanvasGroup> canvasGroup;  // empty with fade on: the object's own
    float startDelaySeconds = 0.f;

    float StartDelaySeconds() const { return startDelaySeconds > 0.f ? startDelaySeconds : 0.f; }

    // Records the rest (shown) pose, once.
    void CaptureRestPose();
    // Places the element at an eased amount of being shown: 0 hidden, 1 shown; not clamped for motion.
    void ApplyShown(float shown01);

    bool RestCaptured() const { return _restCaptured; }
    engine::Vec2 RestAnchoredPosition() const { return _restAnchoredPosition; }
    // Where the hidden pose lies from the rest pose, for the current screen size.
    engine::Vec2 HiddenOffset() const;

private:
    void Awake() override;
    bool EnsureRect();

    engine::Ref<engine::RectTransform> _rect;
    engine::Vec2 _restAnchoredPosition{0.f};
    engine::Vec3 _restScale{1.f, 1.f, 1.f};
    bool _restCaptured = false;
};

}  // namespace game
