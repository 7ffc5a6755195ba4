#pragma once
#include <memory>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"
#include "game/battle_ui/CameraShakeConfig.h"

namespace game {

class IDisposable;
struct CameraShakeRequestedEvent;

// Turns shake requests from the battle bus into a summed noise offset of this object's local pose. Runs its
// late step after the camera's own control, and undoes last frame's offset first so it stays additive.
class CameraShake final : public engine::Component {
public:
    static constexpr int kExecutionPriority = 100;

    // Points into the config it was found in, which the component keeps alive: a request allocates nothing.
    struct ShakeInstance {
        const CameraShakeProfile* Profile = nullptr;
        float Elapsed = 0.f;
        float Intensity = 1.f;
        engine::Vec3 Seed{0.f};
    };

    std::shared_ptr<const CameraShakeConfig> config;
    float globalIntensity = 1.f;
    int maxConcurrentShakes = 8;

    const std::vector<ShakeInstance>& ActiveShakes() const { return _activeShakes; }
    engine::Vec3 LastOffsetPosition() const { return _lastOffsetPos; }
    engine::Quat LastOffsetRotation() const { return _lastOffsetRot; }

private:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Subscribe();
    void Unsubscribe();
    void UndoOffset();
    // Drops the instances when the config was replaced under them.
    void FollowConfig();
    void OnShakeRequested(const CameraShakeRequestedEvent& request);

    engine::Vec3 _lastOffsetPos{0.f};
    engine::Quat _lastOffsetRot{1.f, 0.f, 0.f, 0.f};
    std::vector<ShakeInstance> _activeShakes;
    std::shared_ptr<const CameraShakeConfig> _profilesOwner;  // the config the instances point into
    std::shared_ptr<IDisposable> _subscription;
    bool _started = false;
};

}  // namespace game
