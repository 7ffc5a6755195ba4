#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/events/EventRecords.h"
#include "game/types/ProjectileType.h"

namespace engine {
class GameObject;
}

namespace game {

class IDisposable;
class LevelsConfig;
class WeaponConfigBase;

// The showroom view the arsenal asked for last; survives scene loads.
class ArsenalCameraFocus {
public:
    static ArsenalCameraFocusEvent Current();
    static void Publish(const ArsenalCameraFocusEvent& evt);
    static void ResetStatics();

private:
    static inline ArsenalCameraTarget _target = ArsenalCameraTarget::MenuIdle;
    static inline ProjectileType _type = ProjectileType::Bullet;
};

// A camera pose the live camera can take: this object's own pose, or with `orbit` on a point on a circle
// around `orbitTarget` at `horizontalAxis` degrees. The one of highest priority is live.
class ShowroomVirtualCamera final : public engine::Component {
public:
    int priority = 0;
    float fieldOfView = 40.f;
    bool orbit = false;
    engine::Vec3 orbitTarget{0.f};
    float orbitRadius = 6.f;
    float orbitHeight = 2.f;
    float horizontalAxis = 0.f;  // degrees around the target

    engine::Vec3 Position() const;
    engine::Quat Rotation() const;
};

// Moves the real camera to the live virtual camera, blending in real time.
class ShowroomCameraBrain final : public engine::Component {
public:
    float blendSeconds = 0.6f;
    const ShowroomVirtualCamera* Live() const;
    void SnapToLive();

private:
    void Start() override { SnapToLive(); }
    void LateUpdate() override;
};

// Gives the chosen camera the active priority and the others the inactive one.
class CameraRigSwitcher final : public engine::Component {
public:
    std::vector<engine::Ref<ShowroomVirtualCamera>> cameras;
    int activePriority = 10;
    int inactivePriority = 0;
    bool selectFirstOnStart = false;

    void SwitchTo(ShowroomVirtualCamera* target);
    void SwitchToCamera(int index);
    void SwitchToNextCamera();
    int CurrentCameraIndex() const { return _currentCameraIndex; }
    bool HasExplicitSelection() const { return _hasExplicitSelection; }

private:
    void Start() override;
    int _currentCameraIndex = -1;
    bool _hasExplicitSelection = false;
};

// Maps the arsenal's requested view to a camera of the rig.
class DroneArsenalFocusView final : public engine::Component {
public:
    struct TypeCamera {
        ProjectileType type = ProjectileType::Bullet;
        engine::Ref<ShowroomVirtualCamera> camera;
    };
    engine::Ref<CameraRigSwitcher> switcher;
    engine::Ref<ShowroomVirtualCamera> menuIdleCamera;
    engine::Ref<ShowroomVirtualCamera> arsenalDefaultCamera;
    std::vector<TypeCamera> typeCameras;

    void OnCameraFocus(const ArsenalCameraFocusEvent& evt);

private:
    void OnEnable() override;
    void OnDestroy() override;
    std::shared_ptr<IDisposable> _subscription;
};

// Shows the geometry of exactly the equipped weapons on the drone.
class DroneWeaponLoadoutView final : public engine::Component {
public:
    struct WeaponGeometry {
        std::shared_ptr<const WeaponConfigBase> weapon;
        std::vector<engine::Ref<engine::GameObject>> geometry;
    };
    std::vector<WeaponGeometry> weapons;
    bool restoreFromSaveIfEmpty = true;
    std::shared_ptr<const LevelsConfig> levelsConfigForWeaponUnlock;

    void Refresh();

private:
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::shared_ptr<const WeaponConfigBase>> CollectWeapons() const;
    std::string _lastShown = "-";
};

// Turns an orbiting camera around its target in game time.
class OrbitalAutoRotate final : public engine::Component {
public:
    engine::Ref<ShowroomVirtualCamera> orbitalFollow;
    float rotationSpeed = 50.f;

private:
    void Update() override;
};

}  // namespace game
