#pragma once
#include "engine/math/MathTypes.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Text;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

class AllyUnit;
class CameraOrbit;

// Takes the player camera over and keeps it turned toward the killer of the last ally, in real time, so it
// turns at the same pace during the last-kill slow motion.
class DefeatKillerCameraAim final : public engine::Component {
public:
    float rotationSmoothSpeed = 8.f;

    void FocusOnKiller(engine::GameObject* killer);
    void CancelFocus();
    bool IsFocusing() const { return static_cast<bool>(_routine); }

    // Where the view aims at a unit: its contour box, else its first mesh, else its position.
    static engine::Vec3 AimPointOf(engine::GameObject& killer);

private:
    void OnDisable() override;
    engine::Routine Focus(engine::Ref<engine::GameObject> killer);

    engine::RoutineHandle _routine;
    engine::Ref<engine::render::Camera> _cam;
    engine::Ref<CameraOrbit> _orbit;
    engine::Quat _cachedLocalChainPivotToCam{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::Transform> _rotationPivot;
};

// When the last ally dies: shows who killed it for a moment and turns the view toward the killer.
class DefeatKillerPresentation final : public engine::Component {
public:
    bool presentationEnabled = true;
    engine::Ref<DefeatKillerCameraAim> killerCameraAim;  // empty: the one on this object
    float presentationDurationSeconds = 1.55f;
    engine::Ref<engine::GameObject> overlayRoot;
    engine::Ref<engine::Text> killerTitleText;
    engine::Ref<engine::Text> killerSubtitleText;

    static inline const char* const UnknownKillerTitle = "Невідомий ворог";

    bool IsPresenting() const { return static_cast<bool>(_routine); }

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleAllyDied(AllyUnit& ally, engine::GameObject* killer);
    engine::Routine Present(engine::Ref<engine::GameObject> killer);
    void SetTexts(engine::GameObject* killer);
    void ShowOverlay(bool shown);

    engine::RoutineHandle _routine;
    bool _subscribed = false;
};

}  // namespace game
