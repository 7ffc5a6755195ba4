/*
 * Steps a camera's field of view through a configured list, one option per button click. A click
 * advances the index, shows the new icon and label at once, then starts a routine that eases the
 * camera to the new value over several frames. The index moves ahead of the camera, so quick
 * clicks skip on without waiting for the easing.
 */
#include "game/battle_ui/FovSwitcher.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void FovSwitcher::Awake() {
    if (engine::Button* button = switchButton.Get()) {
        button->onClick.Add(engine::Event<>::Handler(this, &FovSwitcher::SwitchFov));
        // Kept apart from switchButton so that OnDestroy unbinds the button that was really bound,
        // even if the field has changed since.
        _boundButton = button;
    }
}

void FovSwitcher::OnDestroy() {
    if (engine::Button* button = _boundButton.Get())
        button->onClick.Remove(engine::Event<>::Handler(this, &FovSwitcher::SwitchFov));
}

void FovSwitcher::Start() {
    _currentIndex = 0;
    if (!config || config->Count() == 0) {
        engine::LogWarning("FovSwitcher: no field-of-view options");
        return;
    }
    ShowOption(0);
    // The first option is applied without easing, so the mission does not open with a zoom.
    if (engine::render::Camera* camera = Target()) camera->fieldOfView = config->Options()[0].fieldOfView;
}

engine::render::Camera* FovSwitcher::Target() {
    if (engine::render::Camera* camera = targetCamera.Get()) return camera;
    return engine::render::Camera::main();
}

void FovSwitcher::ShowOption(int index) {
    const FovConfig::FovOption& option = config->Options()[static_cast<std::size_t>(index)];
    if (engine::Image* icon = buttonIcon.Get()) icon->sprite = option.icon;
    if (engine::Text* label = text.Get()) label->text = option.text;
}

void FovSwitcher::SwitchFov() {
    if (!config || config->Count() == 0) return;
    // Wraps at the end of the list: with three options, index 2 goes to (2 + 1) % 3 = 0.
    _currentIndex = (_currentIndex + 1) % config->Count();
    ShowOption(_currentIndex);
    // Two running transitions would write different values to the same camera. The new one starts
    // from whatever angle the stopped one had reached.
    if (_transitionRoutine) StopRoutine(_transitionRoutine);
    _transitionRoutine = {};
    _transitionRoutine =
        StartRoutine(Transition(config->Options()[static_cast<std::size_t>(_currentIndex)].fieldOfView));
}

engine::Routine FovSwitcher::Transition(float target) {
    engine::render::Camera* camera = Target();
    if (!camera) co_return;
    engine::Ref<engine::render::Camera> ref(camera);
    const float start = camera->fieldOfView;
    float elapsed = 0.f;
    while (elapsed < transitionDuration) {
        elapsed += engine::Time::DeltaTime();
        const float k = std::clamp(elapsed / transitionDuration, 0.f, 1.f);
        // Clamped again because a curve may leave 0 to 1, which would carry the view past the
        // target.
        const float a = std::clamp(transitionCurve.Evaluate(k), 0.f, 1.f);
        if (engine::render::Camera* c = ref.Get()) c->fieldOfView = start + a * (target - start);
        co_await engine::NextFrame();
    }
    // Lands exactly on the target, and is the only write when the duration is zero and the loop
    // never runs.
    if (engine::render::Camera* c = ref.Get()) c->fieldOfView = target;
    _transitionRoutine = {};
}

}  // namespace game
