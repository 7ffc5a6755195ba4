#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// Fades a canvas group in real time, driven each frame, so it also runs while the game is paused. The group
// is interactive and blocks raycasts exactly while it is visible.
class UiCanvasGroupFadeTarget final : public engine::Component, public IUiFadeTarget {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;  // empty: the object's own, added when it has none
    bool deactivateWhenFullyHidden = false;

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override;

    bool InTransition() const { return _inTransition; }

private:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    engine::CanvasGroup& EnsureCanvasGroup();
    void StartFade(float to, float duration);
    void ApplyAlpha(float alpha);

    bool _inTransition = false;
    float _fromAlpha = 0.f;
    float _toAlpha = 0.f;
    float _elapsed = 0.f;
    float _duration = 0.f;
    bool _deactivateWhenReachZero = false;
};

}  // namespace game
