/*
 * Flies a rocket in two phases, free fall and then guided flight, switching once when game time
 * reaches the ignition deadline. The constructor fixes the launch heading, the deadlines and the
 * random spin and tumble, and Update runs one phase per call. Both phases move through
 * MoveWithSweep, which hands a hit to the projectile instead of advancing. They share
 * ballisticVelocity: the fall builds it up, and guided flight blends out of it during the
 * spool-up.
 */
#include "game/battle/GuidedRocketBehavior.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/Projectile.h"
#include "game/battle/WeaponSystem.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"

namespace game {

namespace m = engine::math;

namespace {

// An empty name, a database without sounds or a failed load gives null, so the result must be
// tested before playing.
std::shared_ptr<const SoundEvent> FindSound(const std::string& name) {
    if (name.empty()) return nullptr;
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    if (!db.HasKind("sounds")) return nullptr;
    auto loaded = db.Load<SoundEvent>("sounds", name);
    return loaded.Ok() ? loaded.Value() : nullptr;
}

engine::Vec3 Horizontal(const engine::Vec3& v) { return engine::Vec3(v.x, 0.f, v.z); }

}  // namespace

GuidedRocketBehavior::GuidedRocketBehavior(Projectile& projectile, const engine::Vec3& shootDirection,
                                           WeaponSystem* aimSource, const GuidedRocketWeaponConfig& config,
                                           engine::Transform* laserOrigin)
    : proj(projectile), aimWeaponSystem(aimSource), guidedLaserOrigin(laserOrigin) {
    const engine::Vec3 forward = proj.transform().forward();
    engine::Vec3 launch = m::kForward;
    // A nearly vertical direction has no usable heading to normalize. A shot along (0, -1, 0)
    // gives 0 here and takes the projectile's forward, or the world's forward if that is vertical
    // too.
    if (shootDirection.x * shootDirection.x + shootDirection.z * shootDirection.z >= 1e-4f) {
        launch = Horizontal(shootDirection);
    } else if (forward.x * forward.x + forward.z * forward.z >= 1e-4f) {
        launch = Horizontal(forward);
    }
    launchHorizontalDirection = m::Normalize(launch);

    const double now = engine::Time::GameTime();
    const float ignitionDelay = std::max(0.f, config.engineIgnitionDelay);
    engineIgnitionSound = FindSound(config.EngineIgnitionSound());
    guidanceTurnRateDeg = std::max(0.f, config.guidanceTurnRate);
    // Both deadlines are absolute game times, and the guidance delay counts from ignition: fired
    // at 10 with delays 0.5 and 0.25, the engine lights at 10.5 and steering starts at 10.75.
    engineIgnitionTime = now + static_cast<double>(ignitionDelay);
    guidanceEnableTime = engineIgnitionTime + static_cast<double>(std::max(0.f, config.guidanceDelay));
    engineIgnited = ignitionDelay <= 0.f;
    preIgnitionGravity = std::max(0.f, config.preIgnitionGravity);
    engineSpoolUpTime = std::max(0.f, config.engineSpoolUpTime);

    const float launchSpeed = config.launchImpulseSpeed > 0.f ? config.launchImpulseSpeed : proj.Speed();
    ballisticVelocity = launchHorizontalDirection * launchSpeed;
    if (const float k = config.freeFallLateralImpulse; k > 0.f) {
        const engine::Vec3 side = m::Cross(launchHorizontalDirection, m::kUp);
        if (m::SqrMagnitude(side) > 1e-4f) {
            // One draw a statement: the operands' order is the compiler's, and every build must fly alike
            // (upwards first is the order GCC drew them in).
            const float upwards = engine::Random::Range(-0.3f * k, 0.3f * k);
            const float sideways = engine::Random::Range(-k, k);
            ballisticVelocity += m::Normalize(side) * sideways + m::kUp * upwards;
        }
    }
    freeFallSpinRate = config.freeFallSpinRate;
    if (freeFallSpinRate != 0.f) {
        // The coin flip picks the spin's sense, and the random start angle keeps rockets of one
        // salvo from rolling in step.
        if (engine::Random::Value() < 0.5f) freeFallSpinRate = -freeFallSpinRate;
        freeFallSpinAngle = engine::Random::Range(0.f, 360.f);
    }
    const float e = std::max(0.f, config.freeFallTumbleRate);
    tumbleVelX = engine::Random::Range(-e, e);
    tumbleVelY = engine::Random::Range(-e, e);

    proj.transform().SetRotation(m::LookRotation(launchHorizontalDirection, m::kUp));
    proj.SetEngineVfxActive(engineIgnited);
}

void GuidedRocketBehavior::Update(float deltaTime) {
    if (engineIgnited) {
        UpdateGuided(deltaTime);
        return;
    }
    UpdateFreeFall(deltaTime);
    // A hit during the fall can start the projectile's removal; going on would light the engine of
    // a rocket that is already leaving.
    if (proj.RemovalStarted()) return;
    if (engine::Time::GameTime() >= engineIgnitionTime) {
        engineIgnited = true;
        proj.SetEngineVfxActive(true);
        if (engineIgnitionSound)
            GameAudio::PlayAtPosition(engineIgnitionSound.get(), proj.transform().position());
    }
}

bool GuidedRocketBehavior::MoveWithSweep(const engine::Vec3& velocity, float deltaTime) {
    const engine::Vec3 step = velocity * deltaTime;
    const float d = m::Magnitude(step);
    // Also guards the division by d below, which needs a step of real length.
    if (d <= 1e-4f) return false;
    engine::Transform& t = proj.transform();
    engine::RaycastHit hit;
    // The ray reaches HitRadius past the step, so the hit counts when the rocket's surface
    // arrives, not its centre. On a hit the position stays where it was.
    if (engine::Physics::Raycast(t.position(), step / d, hit, d + proj.HitRadius(),
                                 static_cast<int>(proj.HitLayers()))) {
        proj.HandleHit(hit, true);
        return true;
    }
    t.SetPosition(t.position() + step);
    return false;
}

void GuidedRocketBehavior::UpdateFreeFall(float deltaTime) {
    ballisticVelocity += -m::kUp * preIgnitionGravity * deltaTime;
    if (MoveWithSweep(ballisticVelocity, deltaTime)) return;
    freeFallSpinAngle += freeFallSpinRate * deltaTime;
    tumbleAngleX += tumbleVelX * deltaTime;
    tumbleAngleY += tumbleVelY * deltaTime;
    // Rebuilt from the fixed launch heading each frame, so the angles add up without drift. The
    // tumble doesn't bend the fall, but guided flight starts from the forward it leaves.
    proj.transform().SetRotation(m::LookRotation(launchHorizontalDirection, m::kUp) *
                                 m::Euler(tumbleAngleX, tumbleAngleY, freeFallSpinAngle));
}

void GuidedRocketBehavior::UpdateGuided(float deltaTime) {
    engine::Transform& t = proj.transform();
    const double now = engine::Time::GameTime();
    // Without an aim source, before guidanceEnableTime or on top of the aim point, the rocket
    // holds its course.
    engine::Vec3 desired = t.forward();
    if (const WeaponSystem* aim = aimWeaponSystem.Get(); aim && now >= guidanceEnableTime) {
        const engine::Vec3 to = aim->GetAimWorldPoint() - t.position();
        if (m::SqrMagnitude(to) > 1e-4f) desired = m::Normalize(to);
    }
    if (m::SqrMagnitude(desired) > 1e-4f) {
        const engine::Quat from = t.rotation();
        const engine::Quat target = m::LookRotation(desired, m::kUp);
        const float remaining = m::Angle(from, target);
        const float allowed = guidanceTurnRateDeg * deltaTime;
        // The turn is a fraction of the remaining angle: 90 degrees per second over 0.02 s allows
        // 1.8, which is 0.04 of a remaining 45. The target is upright, so leftover roll is
        // levelled out of the same allowance.
        if (remaining > 0.f) t.SetRotation(m::Slerp(from, target, std::min(1.f, allowed / remaining)));
    }
    engine::Vec3 velocity = t.forward() * proj.Speed();
    if (engineSpoolUpTime > 0.f) {
        const float s =
            std::clamp(static_cast<float>((now - engineIgnitionTime) / engineSpoolUpTime), 0.f, 1.f);
        if (s < 1.f) {
            ballisticVelocity += -m::kUp * preIgnitionGravity * deltaTime;
            // Smoothstep eases the engine in: a quarter of the way through the spool-up k is about
            // 0.16, halfway 0.5. Gravity keeps pulling on the ballistic share until s reaches 1.
            const float k = 3.f * s * s - 2.f * s * s * s;
            velocity = ballisticVelocity + (velocity - ballisticVelocity) * k;
        }
    }
    MoveWithSweep(velocity, deltaTime);
}

bool GuidedRocketBehavior::TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const {
    const engine::Transform* origin = guidedLaserOrigin.Get();
    const WeaponSystem* aim = aimWeaponSystem.Get();
    // The laser needs both ends; the outputs are zeroed so that a caller never reads stale points.
    if (!origin || !aim) {
        worldStart = aimWorldEnd = engine::Vec3(0.f);
        return false;
    }
    worldStart = origin->position();
    aimWorldEnd = aim->GetAimWorldPoint();
    return true;
}

}  // namespace game
