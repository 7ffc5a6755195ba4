#pragma once
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// Fades the start-up logo out in game time; the loader deactivates it once the menu is ready.
class BootstrapLogo final : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float _fadeWait = 0.f;
    float _fadeTime = 0.f;

private:
    void Start() override;
    engine::Routine Fade();
};

}  // namespace game
