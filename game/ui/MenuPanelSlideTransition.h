#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/ui/IUiFadeTarget.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class UiSlideElement;

// Shows and hides a menu panel by sliding, scaling and fading its parts (UiSlideElement), each after its own
// delay, in real time so that it also runs while the game is paused.
class MenuPanelSlideTransition final : public engine::Component, public IUiFadeTarget {
public:
    enum class State : std::int32_t { Idle = 0, Showing = 1, Hiding = 2 };

    float duration = 0.25f;  // until the first show or hide sets its own
    engine::AnimationCurve ease = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    bool autoCollectElements = true;
    std::vector<engine::Ref<UiSlideElement>> elements;
    engine::Ref<engine::CanvasGroup> canvasGroup;  // empty: the object's own, taken on wake

    void EnableUI(float durationSeconds) override;
    void DisableUI(float durationSeconds) override { DisableUI(durationSeconds, nullptr); }
    // Hides the panel and runs onHidden once it is hidden (at once when it is already inactive).
    void DisableUI(float durationSeconds, std::function<void()> onHidden);

    State state() const { return _state; }
    float MaxDelay() const { return _maxDelay; }

private:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void CollectElements();
    void ComputeMaxDelay();
    void PrepareRestPoses();
    void ApplyAll(float elapsed, bool showing);
    void PlaceAll(float shown01);
    void SetGroup(bool interactive, bool blocksRaycasts);
    // Runs a hide's callback, then deactivates unless the callback showed or hid the panel anew.
    void FinishHide(std::function<void()> onHidden);

    State _state = State::Idle;
    float _elapsed = 0.f;
    float _maxDelay = 0.f;
    float _runtimeDuration = 0.f;
    bool _restPrepared = false;
    std::function<void()> _onHidden;
    std::uint64_t _requestCount = 0;  // bumped by every show and hide

    static std::vector<UiSlideElement*> _collectBuffer;
};

}  // namespace game
