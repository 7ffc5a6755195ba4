/*
 * Flies guided rockets against a wall and checks the free fall, the ignition, the chase of a
 * moving aim point and the straight flight left when there is no aim source. The fixture builds a
 * camera with a weapon system that supplies the aim point, and Launch builds a projectile and
 * hands it a guided behaviour. Turning the camera moves the aim point, and the behaviour steers
 * toward it as frames are stepped. Each test changes the shared config before launching.
 */
#include "game/battle/GuidedRocketBehavior.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Projectile.h"
#include "game/battle/WeaponSystem.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

constexpr double kDt = 1.0 / 60.0;

class GuidedRocketBehaviorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes any random draw during a flight the same on every run.
        engine::Random::InitState(11);
        // The aim: a camera at the origin looking along +Z at a wide wall 60 ahead.
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        // The rig stays inactive until the camera is assigned, so the weapon system wakes with its
        // aim source already set.
        rig.SetActive(false);
        camera = &rig.AddComponent<engine::render::Camera>();
        weapons = &rig.AddComponent<WeaponSystem>();
        weapons->playerCamera = camera;
        engine::GameObject& laser = engine::GameObject::Create("LaserPoint", &rig.transform());
        laser.transform().SetLocalPosition({0.5f, -0.5f, 0.f});
        laserPoint = &laser.transform();
        rig.SetActive(true);
        engine::GameObject& wall = engine::GameObject::Create("Wall");
        wall.transform().SetPosition({0.f, 0.f, 60.f});
        // The box is 0.2 thick around z = 60, so the aim ray meets its near face at 59.9. It
        // reaches 200 to each side, far beyond the sweep of the aim.
        wall.AddComponent<engine::BoxCollider>().size = engine::Vec3(400.f, 400.f, 0.2f);
        config.projectileSpeed = 35.f;
        config.projectileLifetime = 20.f;
        config.guidanceTurnRate = 240.f;
        config.engineIgnitionDelay = 0.3f;
        config.guidanceDelay = 0.05f;
        config.engineSpoolUpTime = 0.3f;
        Step();
    }
    // Builds the projectile while inactive so that it wakes with its trail and flame in place,
    // then applies the config and finally the behaviour. The current weapons and laserPoint are
    // passed on, so setting them to null beforehand gives a rocket without an aim source.
    Projectile& Launch(const engine::Vec3& at, const engine::Vec3& direction) {
        engine::GameObject& go = engine::GameObject::Create("Guided");
        go.SetActive(false);
        go.transform().SetPosition(at);
        auto& p = go.AddComponent<Projectile>();
        go.AddComponent<engine::render::TrailRenderer>().time = 1.f;
        engine::GameObject& flame = engine::GameObject::Create("Flame", &go.transform());
        p.engineVfxObjects.emplace_back(&flame);
        go.SetActive(true);
        p.ApplyWeaponConfig(&config);
        auto guided = std::make_unique<GuidedRocketBehavior>(p, direction, weapons, config, laserPoint);
        // The raw pointer is taken before ownership moves to the projectile. It only observes, and
        // is valid just as long as the projectile keeps that behaviour.
        flight = guided.get();
        p.InitializeWithBehavior(std::move(guided));
        return p;
    }
    GuidedRocketWeaponConfig config;
    engine::render::Camera* camera = nullptr;
    WeaponSystem* weapons = nullptr;
    engine::Transform* laserPoint = nullptr;
    GuidedRocketBehavior* flight = nullptr;
};

TEST_F(GuidedRocketBehaviorTest, ItFallsUntilIgnitionThenChasesAMovingAimPointAndHitsIt) {
    Projectile& p = Launch({0.f, -2.f, 1.f}, {0.f, -0.3f, 1.f});
    engine::GameObject& flame = *p.engineVfxObjects.front().Get();
    EXPECT_FALSE(flame.activeSelf());
    const float startY = p.transform().position().y;
    // 0.25 s is 15 frames, short of the 0.3 s ignition delay. The five frames that follow make 20,
    // about 0.33 s, which is past it.
    Step(static_cast<int>(0.25 / kDt), kDt);
    EXPECT_FALSE(flight->EngineIgnited());
    EXPECT_LT(p.transform().position().y, startY - 0.1f);  // dropped under gravity
    Step(5, kDt);
    EXPECT_TRUE(flight->EngineIgnited());
    EXPECT_TRUE(flame.activeSelf());

    // The player sweeps the aim across the wall for half a second and holds it there.
    const engine::Vec3 firstAim = weapons->GetAimWorldPoint();
    float yaw = 0.f;
    engine::Vec3 track = p.transform().position();
    // The cap of 600 frames is 10 s, half the 20 s lifetime, so a removal inside the loop cannot
    // come from the lifetime running out.
    for (int frame = 0; frame < 600 && !p.RemovalStarted(); ++frame) {
        // 30 frames at 40 degrees a second turn the camera by 20 degrees, which moves the aim
        // along the wall to about x = 59.9 * tan 20 = 21.8.
        if (frame < 30) yaw += 40.f * static_cast<float>(kDt);
        camera->transform().SetRotation(m::Euler(0.f, yaw, 0.f));
        // Read before the step, so after the loop it holds the last position in flight, before the
        // frame that started the removal.
        track = p.transform().position();
        Step(1, kDt);
    }
    const engine::Vec3 aim = weapons->GetAimWorldPoint();
    ASSERT_TRUE(p.RemovalStarted());
    EXPECT_GT(m::Distance(aim, firstAim), 15.f);                  // the aim point really moved
    EXPECT_GT(track.x, 10.f);                                     // the rocket went after it
    EXPECT_LT(m::Distance(p.transform().position(), aim), 0.5f);  // and landed on it
}

TEST_F(GuidedRocketBehaviorTest, NoIgnitionDelayFliesAtOnceAndWithoutAnAimSourceStraight) {
    // With every delay at zero the rocket has no fall phase, and without the sideways impulse
    // nothing bends the straight path measured at the end.
    config.engineIgnitionDelay = 0.f;
    config.guidanceDelay = 0.f;
    config.engineSpoolUpTime = 0.f;
    config.freeFallLateralImpulse = 0.f;
    // Shot straight down: the launch direction falls back to the rocket's horizontal forward.
    Projectile& p = Launch({0.f, 20.f, 1.f}, {0.f, -1.f, 0.f});
    // No frame has been stepped yet: a zero delay ignites the engine during the launch itself.
    EXPECT_TRUE(flight->EngineIgnited());
    EXPECT_TRUE(m::Approximately(p.transform().forward(), m::kForward));
    const engine::Vec3 before = p.transform().position();
    Step(1, kDt);
    // Full speed from the first frame, already turning toward the aim point.
    EXPECT_NEAR(m::Distance(p.transform().position(), before), config.projectileSpeed * kDt, 1e-3);

    // The rig carries the weapon system, the camera and, as a child, the laser point, so the
    // rocket already in flight loses all of them at once.
    engine::Destroy(&weapons->gameObject());
    Step();
    engine::Vec3 from;
    engine::Vec3 to;
    EXPECT_FALSE(p.TryGetGuidedLaserFrame(from, to));  // its aim source is gone: no laser, no crash
    // Cleared because Launch passes these members on, and the objects behind them are destroyed.
    weapons = nullptr;
    laserPoint = nullptr;
    Projectile& blind = Launch({0.f, 5.f, 1.f}, {1.f, 0.f, 0.f});
    Step(10, kDt);
    const engine::Vec3 pos = blind.transform().position();
    // Height and depth hold to a millimetre, so with the engine lit from the start no gravity
    // acts. Along x, ten frames at 35 a second make about 5.83.
    EXPECT_NEAR(pos.y, 5.f, 1e-3f);
    EXPECT_NEAR(pos.z, 1.f, 1e-3f);
    EXPECT_NEAR(pos.x, 10.f * config.projectileSpeed * kDt, 1e-2);
    engine::Vec3 a;
    engine::Vec3 b;
    EXPECT_FALSE(blind.TryGetGuidedLaserFrame(a, b));
}

}  // namespace
