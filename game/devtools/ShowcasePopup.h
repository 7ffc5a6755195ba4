#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
}

namespace game {

class UiCanvasGroupFadeTarget;

// A popup of the UI showcase: fades in through its canvas-group fade target, stays a while (or until its
// button is pressed), fades out, deactivates and then reports that it is hidden. Runs in real time.
class ShowcasePopup final : public engine::Component {
public:
    engine::Ref<UiCanvasGroupFadeTarget> fade;
    engine::Ref<engine::Button> closeButton;
    float fadeInSeconds = 0.2f;
    float holdSeconds = 2.f;
    float fadeOutSeconds = 0.2f;

    void Show(std::function<void()> onHidden);
    void Close();
    void OnOkPressed();
    bool IsShowing() const { return _phase != Phase::Hidden; }

private:
    enum class Phase { Hidden, Showing, Hiding };

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    Phase _phase = Phase::Hidden;
    float _timer = 0.f;
    std::function<void()> _onHidden;
    bool _connected = false;
};

}  // namespace game
