#pragma once
#include <optional>

#include "engine/math/WorldMath.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

// Highlights one interface element for a tutorial stage: lifts it onto its own canvas over a dimming panel,
// can block every other touch, pulses it and shows a finger tapping or swiping on it. One for the process.
class UIOverlayService final : public engine::Component {
public:
    // StageRoutine casts the stage data's finger type straight to this enum, so the numbers must
    // stay in step with that data.
    enum class FingerAnimType { Tap = 0, Swipe = 1 };

    // Null when no service is registered, as after ResetStatics; UITutorialService tests the
    // result and asks again after a wait instead of keeping the pointer.
    static UIOverlayService* Instance() { return _instance.Get(); }

    engine::Ref<engine::Canvas> _canvas;
    engine::Ref<engine::Image> _fadePanel;
    engine::Ref<engine::Image> _raycastBlocker;
    engine::Ref<engine::Image> _inputBlockFade;
    engine::Ref<engine::RectTransform> _finger;
    float _pulseSpeed = 1.2f;
    float _pulseMinScale = 0.92f;
    float _pulseMaxScale = 1.08f;

    // An empty fingerOffset means that no offset was given, which differs from an offset of zero.
    void Show(engine::RectTransform* element, bool doPulse, bool doFade, bool blockRay, bool overllay,
              bool finger, FingerAnimType fingerAnimType, float fingerScale,
              std::optional<engine::Vec2> fingerOffset, bool useClone);
    void StopAll();
    void Clear();
    void SetActiveInput(bool value);

    engine::RectTransform* ActiveElement() const { return _activeElement.Get(); }
    bool HasClone() const { return _clone.Get() != nullptr; }
    engine::RectTransform* Clone() const { return _clone.Get(); }
    engine::RectTransform* SlotHolder() const { return _slotHolder.Get(); }
    bool FingerShown() const;
    // On the screen, in pixels: the highlighted element with its finger (none: an empty rect), and where the
    // finger's ring taps.
    engine::Rect HighlightScreenRect() const;
    engine::Vec2 FingerTapPoint() const;
    FingerAnimType FingerAnimation() const { return _fingerAnim; }
    bool InputBlocked() const;
    bool Dimmed() const;
    bool BlockingRays() const;
    static void ResetStatics() { _instance = nullptr; }

private:
    struct RectState {
        engine::Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{0.f}, anchoredPosition{0.f};
    };
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void ParkFinger();
    void HidePanels();
    engine::Routine Pulse();
    engine::Routine ScaleTo(float factor, float duration);
    static RectState Capture(const engine::RectTransform& rect);
    static void Apply(engine::RectTransform& rect, const RectState& state);

    static inline engine::Ref<UIOverlayService> _instance;
    engine::Ref<engine::RectTransform> _activeElement;
    engine::Ref<engine::Transform> _originalParent;
    int _originalSiblingIndex = 0;
    engine::Vec3 _originalLocalScale{1.f};
    RectState _originalRect;
    bool _lifted = false;
    engine::RoutineHandle _pulseRoutine{};
    bool _pulsing = false;
    engine::Ref<engine::RectTransform> _clone;
    engine::Ref<engine::RectTransform>
        _slotHolder;  // holds a layout's slot for an element lifted without a clone
    FingerAnimType _fingerAnim = FingerAnimType::Tap;
    engine::Vec2 _fingerBase{0.f};
    float _fingerClock = 0.f;
    float _fingerScale = 1.f;
};

}  // namespace game
