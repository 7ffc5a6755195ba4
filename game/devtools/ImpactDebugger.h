#pragma once
#include <cstdint>

#include "engine/math/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ObjectTemplate;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {
class WeaponConfigBase;
}

namespace game::impact {

// Turns a left click into a hit on what is under the pointer: an instant hit (damage, the hit reactions and a
// test target's flash) or a real projectile fired from the camera toward that point.
class ImpactDebugger final : public engine::Component {
public:
    enum class Mode : std::int32_t { Instant = 0, Projectile = 1 };

    engine::Ref<engine::render::Camera> raycastCamera;  // empty: the main camera, taken on start
    int raycastLayers = ~0;                             // every layer
    float maxRayDistance = 500.f;
    Mode mode = Mode::Instant;
    const engine::ObjectTemplate* instantHitEffectTemplate = nullptr;
    int instantDamage = 10;
    const WeaponConfigBase* projectileWeaponConfig = nullptr;
    float projectileSpawnDistance = 2.f;

    // What a click at `screen` (drawable pixels, origin bottom left) does; false when the ray hit nothing.
    bool HitAtScreenPoint(const engine::Vec2& screen);

private:
    void Start() override;
    void Update() override;
    void InstantHit(const engine::RaycastHit& hit);
    void FireProjectile(const engine::Vec3& target);
};

}  // namespace game::impact
