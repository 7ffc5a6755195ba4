/*
 * Fires the player's weapons: checks cooldown and ammunition, works out the direction from what
 * lies under the screen centre, and launches a pooled projectile with the flight its weapon config
 * asks for. TryFireWithWeapon is the gate and PerformShoot does the work, ending with the sound
 * and the events. Weapons are told apart by the type of their config, and their last shot times
 * and loaded sounds are looked up by the config's address, so a config must stay in place while
 * this component uses it.
 */
#include "game/battle/WeaponSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Screen.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/ArcRocketBehavior.h"
#include "game/battle/GuidedRocketBehavior.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/events/CombatEvents.h"
#include "game/progress/LevelBuffs.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"

namespace game {

namespace m = engine::math;

void WeaponSystem::Start() {
    if (!playerCamera.Get()) {
        playerCamera = engine::render::Camera::main();
        if (!playerCamera.Get() && !engine::render::Camera::allCameras().empty())
            playerCamera = engine::render::Camera::allCameras().front();
    }
    if (!ammoInventory.Get()) ammoInventory = GetComponent<game::AmmoInventory>();
    // The made point hangs below the camera, so it follows the view. With neither a camera nor a
    // fire point, only weapons that have a point of their own can fire.
    if (!firePoint.Get()) {
        if (engine::render::Camera* camera = playerCamera.Get()) {
            engine::GameObject& point =
                engine::GameObject::Create("FirePoint_AutoCreated", &camera->transform());
            point.transform().SetLocalPosition({0.5f, -0.5f, 1.f});
            point.transform().SetLocalRotation(m::Identity());
            firePoint = &point.transform();
        }
    }
}

float WeaponSystem::GetWeaponFireInterval(const WeaponConfigBase* weapon) {
    // The floor of 0.1 avoids dividing by zero and limits the wait to 10 s: a rate of 5 gives 0.2
    // s, a rate of 0 gives 10 s.
    return weapon ? 1.f / std::max(weapon->fireRate, 0.1f) : 0.f;
}

float WeaponSystem::GetWeaponCooldownRemaining(const WeaponConfigBase* weapon) const {
    if (!weapon) return 0.f;
    for (const auto& [w, last] : lastFireTimeByWeapon)
        if (w == weapon)
            return std::max(
                0.f, GetWeaponFireInterval(weapon) - static_cast<float>(engine::Time::GameTime() - last));
    // A weapon that has not fired yet has no entry and is ready at once.
    return 0.f;
}

float WeaponSystem::GetWeaponCooldownRemaining01(const WeaponConfigBase* weapon) const {
    const float interval = GetWeaponFireInterval(weapon);
    // Covers a null weapon, whose interval is 0, and keeps the division below valid. With an
    // interval of 0.5 s and 0.3 s left, the result is 0.6.
    if (interval <= 0.0001f) return 0.f;
    return std::clamp(GetWeaponCooldownRemaining(weapon) / interval, 0.f, 1.f);
}

engine::Transform* WeaponSystem::FirePointFor(const WeaponConfigBase* weapon) const {
    engine::Transform* own = nullptr;
    // Guided is tested before plain rocket, here and in PerformShoot, so a config that is both
    // counts as guided everywhere.
    if (dynamic_cast<const GuidedRocketWeaponConfig*>(weapon)) {
        own = firePointGuidedRocket.Get();
    } else if (dynamic_cast<const RocketWeaponConfig*>(weapon)) {
        own = firePointRocket.Get();
    } else if (dynamic_cast<const BulletWeaponConfig*>(weapon)) {
        own = firePointBullet.Get();
    }
    return own ? own : firePoint.Get();
}

engine::Transform* WeaponSystem::ResolveGuidedLaserPoint() const {
    if (engine::Transform* t = firePointGuidedLaser.Get()) return t;
    if (engine::Transform* t = firePointGuidedRocket.Get()) return t;
    return firePoint.Get();
}

bool WeaponSystem::CastAim(const engine::render::Ray& ray, engine::Vec3& hitPoint) const {
    constexpr int kMask = ~(1 << kIgnoreRaycastLayer);
    constexpr int kMaxSkips = 32;  // projectiles in a row along the ray; more than enough
    engine::Vec3 origin = ray.origin;
    float remaining = kAimRange;
    // Each pass either ends the search or steps over one projectile. When the skips or the range
    // run out, the result is a miss, and hitPoint is left as it was.
    for (int i = 0; i < kMaxSkips && remaining > 0.f; ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, ray.direction, hit, remaining, kMask,
                                      engine::QueryTriggerInteraction::Ignore))
            return false;
        // The player's own shots in flight would otherwise turn the next shot toward the camera.
        if (!hit.collider || !hit.collider->GetComponentInParent<Projectile>(true)) {
            hitPoint = hit.point;
            return true;
        }
        // The next ray starts just behind the hit, so it doesn't find the same surface point
        // again. The range shrinks by the same step: 10 units with a hit at 4 leave 5.999.
        constexpr float kPastTheHit = 1e-3f;
        const float travelled = m::Distance(origin, hit.point) + kPastTheHit;
        origin = hit.point + ray.direction * kPastTheHit;
        remaining -= travelled;
    }
    return false;
}

namespace {

engine::render::Ray CentreRay(const engine::render::Camera& camera) {
    const engine::Vec3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                              static_cast<float>(engine::Screen::height()) * 0.5f, 0.f);
    return camera.ScreenPointToRay(centre);
}

}  // namespace

engine::Vec3 WeaponSystem::GetAimWorldPoint() const {
    const engine::render::Camera* camera = playerCamera.Get();
    if (!camera) {
        if (const engine::Transform* point = firePoint.Get())
            return point->position() + 500.f * point->forward();
        return 500.f * m::kForward;
    }
    const engine::render::Ray ray = CentreRay(*camera);
    engine::Vec3 hit;
    if (CastAim(ray, hit)) return hit;
    // With nothing in range the aim is the far end of the ray, so callers get a point in every
    // case.
    return ray.origin + kAimRange * ray.direction;
}

engine::Vec3 WeaponSystem::ShotDirectionFrom(const engine::Transform& origin) const {
    const engine::render::Camera* camera = playerCamera.Get();
    if (!camera) return origin.forward();
    const engine::render::Ray ray = CentreRay(*camera);
    engine::Vec3 hit;
    // Aimed from the muzzle at the point seen, because the muzzle sits beside the camera and a
    // parallel shot would miss by that offset. On a miss there is no point to meet, and the
    // camera's own direction is used.
    if (CastAim(ray, hit)) return m::Normalize(hit - origin.position());
    return ray.direction;
}

engine::Vec3 WeaponSystem::ApplySpread(const engine::Vec3& direction, float spreadDegrees) {
    const engine::Vec3 d = m::Normalize(direction);
    // Written as a negated test so that a NaN spread is refused too. The direction then comes back
    // as given, not normalized.
    if (!(spreadDegrees > 0.f) || m::SqrMagnitude(d) == 0.f) return direction;
    const float a = engine::Random::Range(-spreadDegrees, spreadDegrees);
    const float phi = engine::Random::Range(0.f, 360.f) * 0.017453292f;
    // Two axes across the aim line; the tilt axis is chosen by phi among them.
    engine::Vec3 right = m::Cross(m::kUp, d);
    // When aiming almost straight up or down, the cross product with the up axis nearly vanishes,
    // so the forward axis is used instead.
    if (m::SqrMagnitude(right) < 1e-6f) right = m::Cross(m::kForward, d);
    right = m::Normalize(right);
    const engine::Vec3 up = m::Cross(d, right);
    // The axis is at right angles to the aim, so the shot turns by the full angle a. With phi at 0
    // it swings sideways, at 90 degrees up or down.
    const engine::Vec3 axis = m::Normalize(std::sin(phi) * right + std::cos(phi) * up);
    return m::Rotate(m::AngleAxis(a, axis), d);
}

bool WeaponSystem::TryFireWithWeapon(const WeaponConfigBase* weapon) {
    // A template name that nothing registered counts as no template: refused before a round is taken.
    if (!weapon || !TemplateLibrary::Find(weapon->projectileTemplate) || !FirePointFor(weapon)) return false;
    const double now = engine::Time::GameTime();
    auto entry = std::find_if(lastFireTimeByWeapon.begin(), lastFireTimeByWeapon.end(),
                              [weapon](const auto& e) { return e.first == weapon; });
    // Stands for "long ago": even the longest interval, 10 s, has then passed at game time 0.
    const double last = entry == lastFireTimeByWeapon.end() ? -999.0 : entry->second;
    if (now - last < static_cast<double>(GetWeaponFireInterval(weapon))) return false;
    // Comes after the cooldown check, so a shot refused for being too early costs no round.
    // Without an inventory, ammunition has no limit.
    if (game::AmmoInventory* ammo = ammoInventory.Get()) {
        if (!ammo->HasAmmo(weapon) || !ammo->Consume(weapon)) return false;
    }
    PerformShoot(*weapon);
    // The iterator was found before the shot, so nothing that PerformShoot calls, event listeners
    // included, may add to or remove from this list.
    if (entry == lastFireTimeByWeapon.end()) {
        lastFireTimeByWeapon.emplace_back(weapon, now);
    } else {
        entry->second = now;
    }
    return true;
}

const SoundEvent* WeaponSystem::FireSoundOf(const WeaponConfigBase& weapon) {
    for (const auto& [w, sound] : _fireSounds)
        if (w == &weapon) return sound.get();
    std::shared_ptr<const SoundEvent> sound;
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    if (!weapon.fireSound.empty() && db.HasKind("sounds")) {
        auto loaded = db.Load<SoundEvent>("sounds", weapon.fireSound);
        if (loaded.Ok()) sound = loaded.Value();
    }
    // A missing or failed sound is stored as null as well, so the load is tried once per weapon
    // and not at every shot. The stored shared pointer keeps the returned sound alive.
    _fireSounds.emplace_back(&weapon, sound);
    return sound.get();
}

void WeaponSystem::PerformShoot(const WeaponConfigBase& weapon) {
    engine::Transform* origin = FirePointFor(&weapon);
    engine::ObjectPool* pool = TemplateLibrary::PoolOf(weapon.projectileTemplate);
    if (!origin) return;
    engine::Vec3 dir = ShotDirectionFrom(*origin);
    if (const auto* bullet = dynamic_cast<const BulletWeaponConfig*>(&weapon); bullet && bullet->spread > 0.f)
        dir = ApplySpread(dir, bullet->spread);
    const engine::Vec3 position = origin->position();
    // A direction of zero length can't give a look rotation, so the fire point's own rotation is
    // used.
    const engine::Quat rotation =
        m::SqrMagnitude(dir) > 0.f ? m::LookRotation(dir, m::kUp) : origin->rotation();
    // Shots come from the template's pool and go back to it where their flight ends.
    engine::GameObject* instance = pool ? &pool->Acquire(position, rotation) : nullptr;
    Projectile* projectile = instance ? instance->GetComponent<Projectile>() : nullptr;
    if (projectile) {
        PlayerProjectileRegistry::Register(projectile);
        // The config and the damage multiplier go in before the flight is chosen, and
        // PublishDealtDamage comes last, when all of them are set.
        projectile->ApplyWeaponConfig(&weapon);
        projectile->ApplyDamageMultiplier(LevelBuffs::PlayerDamageMultiplier());
        if (const auto* guided = dynamic_cast<const GuidedRocketWeaponConfig*>(&weapon)) {
            projectile->InitializeWithBehavior(std::make_unique<GuidedRocketBehavior>(
                *projectile, dir, this, *guided, ResolveGuidedLaserPoint()));
        } else if (const auto* rocket = dynamic_cast<const RocketWeaponConfig*>(&weapon)) {
            // The arc ends where the player aimed when the rocket left.
            projectile->InitializeArc(dir, rocket->GetArcParams(), GetAimWorldPoint());
        } else {
            projectile->Initialize(dir);
        }
        projectile->PublishDealtDamage();
    }
    // A config that is neither kind of rocket counts as a bullet shot, and only that kind asks for
    // a camera shake here.
    PlayerShotEventId shot = PlayerShotEventId::BulletShot;
    if (dynamic_cast<const GuidedRocketWeaponConfig*>(&weapon)) {
        shot = PlayerShotEventId::GuidedRocketShot;
    } else if (dynamic_cast<const RocketWeaponConfig*>(&weapon)) {
        shot = PlayerShotEventId::RocketShot;
    }
    if (shot == PlayerShotEventId::BulletShot) {
        // Made once: a record's name would cost an allocation per shot.
        static const CameraShakeRequestedEvent kShake("weapon.machinegun.shot", 1.f);
        CombatEvents::Publish(kShake);
    }
    // Played where the shot left. A weapon with no sound that could be loaded stays silent, but
    // its event is still published.
    if (const SoundEvent* sound = FireSoundOf(weapon)) GameAudio::PlayAtPosition(sound, position);
    CombatEvents::Publish(PlayerWeaponFiredEvent(shot));
}

}  // namespace game
