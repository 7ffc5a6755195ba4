#pragma once
#include "engine/core/Curve.h"
#include "engine/math/MathTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// Shows and hides an element in game time: fades its canvas group and, optionally, slides it between the
// position it had when first initialised and that position plus an offset. A hidden element is inactive.
class UiFadeTarget final : public engine::Component, public IUiFadeTarget {
public:
    bool _useCanvasGroupFade = true;
    bool _usePositionOffset = false;
    engine::Ref<engine::RectTransform> _target;  // empty: the object's own rect
    engine::Ref<engine::CanvasGroup>
        _canvasGroup;  // empty: the target object's group, taken at initialisation
    bool _blockRaycastsWhenHidden = true;
    engine::Vec2 _hiddenPositionOffset{0.f, -50.f};
    engine::AnimationCurve _positionCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

    bool IsInitialized() const { return _isInitialized; }
    bool IsAnimating() const { return _animating; }
    engine::Vec2 ShownAnchoredPosition() const { return _shownAnchoredPosition; }
    engine::Vec2 HiddenAnchoredPosition() const { return _hiddenAnchoredPosition; }

private:
    void Awake() override;
    void OnDisable() override;

    bool Initialize();
    void Play(bool show, float duration);
    void StopAnimation();
    engine::Routine Animate(bool show, float duration, float startAlpha, engine::Vec2 startPosition);
    void Finish(bool show);
    // The final pose of a show or hide; deactivating is left to the caller.
    void ApplyEndVisuals(bool show);

    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Vec2 _shownAnchoredPosition{0.f};
    engine::Vec2 _hiddenAnchoredPosition{0.f};
    engine::RoutineHandle _currentRoutine;
    bool _isInitialized = false;

    // The running animation's aim, for its end state when deactivation cuts it short.
    bool _animating = false;
    bool _animatingToShown = false;
    bool _warnedNoRect = false;
};

}  // namespace game
