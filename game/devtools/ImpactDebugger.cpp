/*
 * Turns a left click into a ray from the camera and applies a test hit where it lands. Update
 * reads the mouse and HitAtScreenPoint casts the ray, then hands over by mode to InstantHit, which
 * damages and notifies the object directly, or to FireProjectile, which launches a pooled
 * projectile toward the point. Both rely on HitAtScreenPoint having checked the camera, since they
 * use it without a test of their own.
 */
#include "game/devtools/ImpactDebugger.h"

#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/ObjectTemplate.h"
#include "game/battle/IDamageable.h"
#include "game/battle/ImpactNotify.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/TestTarget.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game::impact {

namespace {

namespace m = engine::math;
using engine::Vec3;

// A hit effect lives this long in game time.
constexpr float kEffectLifetime = 5.f;

// The direction between two points at length 1, or a zero vector when they nearly coincide, which
// avoids dividing by a length close to 0.
Vec3 UnitFromTo(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float length = m::Magnitude(d);
    return length > 1e-5f ? d / length : Vec3(0.f);
}

}  // namespace

void ImpactDebugger::Start() {
    if (!raycastCamera.Get()) raycastCamera = engine::render::Camera::main();
}

void ImpactDebugger::Update() {
    if (!engine::Input::mousePresent() || !engine::Input::GetMouseButtonDown(0)) return;
    // A rig made after this tester started (the test arena builds its player on start) is taken on use.
    if (!raycastCamera.Get()) raycastCamera = engine::render::Camera::main();
    if (!raycastCamera.Get()) return;
    HitAtScreenPoint(engine::Input::mousePosition());
}

bool ImpactDebugger::HitAtScreenPoint(const engine::Vec2& screen) {
    engine::render::Camera* camera = raycastCamera.Get();
    if (!camera) return false;
    const engine::render::Ray ray = camera->ScreenPointToRay(Vec3(screen, 0.f));
    engine::RaycastHit hit;
    // Nothing under the pointer within maxRayDistance on the chosen layers ends it here, in
    // projectile mode too: without a hit point there is nothing to aim at.
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, maxRayDistance, raycastLayers))
        return false;
    if (mode == Mode::Instant)
        InstantHit(hit);
    else
        FireProjectile(hit.point);
    return true;
}

void ImpactDebugger::InstantHit(const engine::RaycastHit& hit) {
    engine::GameObject* object = hit.transform ? &hit.transform->gameObject() : nullptr;
    if (!object) return;
    const Vec3 p = hit.point;
    const Vec3 n = hit.normal;
    // Runs from the camera to the hit, as a shot from the eye would; the effect's rotation, the
    // damage and the impact notice all use it.
    const Vec3 d = UnitFromTo(raycastCamera.Get()->transform().position(), p);
    if (instantHitEffectTemplate) {
        engine::GameObject& effect =
            engine::Spawn(*instantHitEffectTemplate, p, ImpactNotify::RotationFromHitNormal(n, d));
        engine::Destroy(&effect, kEffectLifetime);
    }
    const engine::Ref<engine::GameObject> alive(object);  // a hit may destroy what it hit
    // Searches the parents too, so a hit on a child's collider reaches the damageable above it.
    // The TestTarget further down must sit on the hit object itself.
    if (auto* damageable = object->GetComponentInParent<IDamageable>()) {
        DamageInfo info;
        info.damage = instantDamage;
        info.hitPoint = p;
        info.hitNormal = n;
        info.impactDirection = d;
        damageable->TakeDamage(info);
    }
    // Checked after each call that may destroy the object, because the plain pointer would dangle:
    // a target destroyed by the damage gets neither the notice nor OnHit.
    if (!alive.Get()) return;
    ImpactNotify::NotifyBulletImpact(object, p, n, d, static_cast<float>(instantDamage));
    if (!alive.Get()) return;
    if (auto* target = object->GetComponent<TestTarget>()) target->OnHit(p, n);
}

void ImpactDebugger::FireProjectile(const Vec3& target) {
    const WeaponConfigBase* weapon = projectileWeaponConfig;
    engine::ObjectPool* pool = weapon ? TemplateLibrary::PoolOf(weapon->projectileTemplate) : nullptr;
    // Without a weapon or a pool for its template no shot is made, though HitAtScreenPoint still
    // returns true because the ray did hit.
    if (!pool) return;
    const engine::Transform& eye = raycastCamera.Get()->transform();
    // Starts ahead of the camera, and the direction is then measured from this point, not from the
    // eye, so that the flight line passes through the target.
    const Vec3 s = eye.position() + eye.forward() * projectileSpawnDistance;
    Vec3 d = UnitFromTo(s, target);
    // UnitFromTo gives a squared length of either about 1 or 0, so this catches only a target
    // lying on the spawn point; LookRotation would otherwise get a zero direction.
    if (m::SqrMagnitude(d) < 0.01f) d = eye.forward();
    // Shots come from the template's pool, as the weapon system's do, and go back to it where they end.
    engine::GameObject& instance = pool->Acquire(s, m::LookRotation(d, m::kUp));
    if (auto* projectile = instance.GetComponent<Projectile>()) {
        projectile->ApplyWeaponConfig(weapon);
        projectile->Initialize(d);
    }
}

}  // namespace game::impact
