#pragma once
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
class Image;
struct Sprite;
}  // namespace engine

namespace game {

// An image with an on and an off sprite (a tab, a toggle) whose alpha fades in game time through the object's
// canvas group. It never changes its object's active state.
class SpriteSwitcher final : public engine::Component, public IUiFadeTarget {
public:
    engine::Ref<engine::Image> targetImage;  // empty: the object's own, taken on wake
    std::shared_ptr<engine::Sprite> spriteOn;
    std::shared_ptr<engine::Sprite> spriteOff;

    bool IsOn() const { return _isOn; }
    void SetOn(bool on);
    void Toggle();
    void SetOnFromInspector() { SetOn(true); }
    void SetOffFromInspector() { SetOn(false); }

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ApplySprite();
    void FadeTo(float target, bool interactive, float duration);
    engine::Routine Fade(float target, bool interactive, float duration);
    void SetFinal(float target, bool interactive);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::RoutineHandle _currentFade;
    bool _isOn = false;

    // The running fade's end, for when deactivation cuts it short.
    bool _fading = false;
    float _fadeTarget = 0.f;
    bool _fadeInteractive = false;
};

}  // namespace game
