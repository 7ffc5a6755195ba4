#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class Image;
struct Sprite;
class Text;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

// The field-of-view choices of the switch button.
struct FovConfig {
    struct FovOption {
        float fieldOfView = 60.f;
        std::shared_ptr<engine::Sprite> icon;
        std::string text;
    };
    std::vector<FovOption> options = std::vector<FovOption>(3);

    const std::vector<FovOption>& Options() const { return options; }
    int Count() const { return static_cast<int>(options.size()); }
};

// A button that cycles the camera's field of view through the configured options with an eased transition
// in game time.
class FovSwitcher final : public engine::Component {
public:
    engine::Ref<engine::render::Camera> targetCamera;  // empty: the main camera
    std::shared_ptr<const FovConfig> config;
    engine::Ref<engine::Button> switchButton;
    engine::Ref<engine::Image> buttonIcon;
    engine::Ref<engine::Text> text;
    float transitionDuration = 0.3f;
    engine::AnimationCurve transitionCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);

    void SwitchFov();
    int CurrentIndex() const { return _currentIndex; }

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::render::Camera* Target();
    void ShowOption(int index);
    engine::Routine Transition(float target);

    int _currentIndex = 0;
    engine::RoutineHandle _transitionRoutine;
    engine::Ref<engine::Button> _boundButton;
};

}  // namespace game
