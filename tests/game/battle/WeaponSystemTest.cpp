/*
 * Checks firing, aiming, spread, the camera orbit and the shared player context on a rig that is
 * rebuilt for each test. A shot goes through TryFireWithWeapon, which refuses it on a running
 * cooldown, missing rounds or an unknown template, and otherwise launches a projectile and
 * publishes events that the fixture records. Cooldowns are tested by stepping simulated time, the
 * orbit by injecting mouse input frame by frame. The projectile template has to be registered and
 * the configs filled in before the first shot.
 */
#include "game/battle/WeaponSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/events/CombatEvents.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

// The template adds just a Projectile, which is enough for a shot to be launched and counted.
void BuildTestShot(engine::GameObject& root) { root.AddComponent<Projectile>(); }

class WeaponSystemTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TemplateLibrary::Register("TestShot", &BuildTestShot);
        // The element type is spelled out because pointers to three different config classes give
        // no common type to deduce.
        for (WeaponConfigBase* w : std::initializer_list<WeaponConfigBase*>{&gun, &rocket, &guided}) {
            w->projectileTemplate = "TestShot";
            // So slow that shots hardly leave the muzzle while a test runs.
            w->projectileSpeed = 0.1f;
        }
        gun.fireRate = 5.f;
        // The rig: a context, the weapon system and a camera at the origin looking along +Z.
        engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
        // The parts are added while the rig is inactive, so they go live together and none starts
        // while another is still missing.
        rig.SetActive(false);
        rig.AddComponent<PlayerContext>();
        weapons = &rig.AddComponent<WeaponSystem>();
        ammo = &rig.AddComponent<AmmoInventory>();
        engine::GameObject& cam = engine::GameObject::Create("Camera", &rig.transform());
        camera = &cam.AddComponent<engine::render::Camera>();
        cameraOrbit = &cam.AddComponent<CameraOrbit>();
        rig.AddComponent<PlayerController>();
        rig.SetActive(true);
        // One frame runs before the subscriptions below, so events from start-up don't end up in
        // the recorded lists.
        Step();
        subs.push_back(CombatEvents::Subscribe<PlayerWeaponFiredEvent>(
            [this](const PlayerWeaponFiredEvent& e) { shots.push_back(e.ShotEventId); }));
        subs.push_back(CombatEvents::Subscribe<CameraShakeRequestedEvent>(
            [this](const CameraShakeRequestedEvent& e) { shakes.push_back(e.ShakeId); }));
    }
    // In frames of 0.05 s: one frame never advances more than a third of a second.
    static void Advance(double seconds) { Step(static_cast<int>(std::lround(seconds / 0.05)), 0.05); }
    // A plate 0.2 thick, facing along Z: its front face is 0.1 nearer to the camera than `at`.
    static engine::GameObject& Box(const engine::Vec3& at, bool trigger = false) {
        engine::GameObject& go = engine::GameObject::Create("Box");
        go.transform().SetPosition(at);
        auto& c = go.AddComponent<engine::BoxCollider>();
        c.size = engine::Vec3(4.f, 4.f, 0.2f);
        c.isTrigger = trigger;
        return go;
    }
    BulletWeaponConfig gun;
    RocketWeaponConfig rocket;
    GuidedRocketWeaponConfig guided;
    WeaponSystem* weapons = nullptr;
    AmmoInventory* ammo = nullptr;
    engine::render::Camera* camera = nullptr;
    CameraOrbit* cameraOrbit = nullptr;
    std::vector<std::shared_ptr<IDisposable>> subs;
    std::vector<PlayerShotEventId> shots;
    std::vector<std::string> shakes;
};

TEST_F(WeaponSystemTest, FireIntervalGatesEachWeaponOnItsOwn) {
    struct Case {
        float fireRate;
        double wait;
        bool fires;
    };
    // The interval is 1 / fireRate, so a rate of 5 gives 0.2 s: three frames of 0.05 s are too few
    // and four are enough. A rate of 0 stands for 10 s instead of a division by zero. Waiting
    // exactly the interval already counts as ready.
    const Case cases[] = {
        {5.f, 0.15, false}, {5.f, 0.2, true}, {0.f, 9.9, false}, {0.f, 10.0, true}, {20.f, 0.05, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fireRate << " after " << c.wait);
        BulletWeaponConfig w;
        w.projectileTemplate = "TestShot";
        w.fireRate = c.fireRate;
        EXPECT_TRUE(weapons->TryFireWithWeapon(&w));       // the first shot is never blocked
        EXPECT_TRUE(weapons->TryFireWithWeapon(&rocket));  // another weapon's cooldown is its own
        Advance(c.wait);
        EXPECT_EQ(weapons->TryFireWithWeapon(&w), c.fires);
        // Outlasts the longest interval in the table, so neither the rocket nor a new config
        // placed at the same address starts the next case on an old cooldown.
        Advance(10.0);
    }
    // A null weapon and an unregistered template are refused with false, so callers need no check
    // of their own.
    EXPECT_FALSE(weapons->TryFireWithWeapon(nullptr));
    BulletWeaponConfig unknown;
    unknown.projectileTemplate = "NoSuchTemplate";
    EXPECT_FALSE(weapons->TryFireWithWeapon(&unknown));
}

TEST_F(WeaponSystemTest, NoRoundsNoShotAndTheCooldownStaysAsItWas) {
    auto config = std::make_shared<LevelAmmoConfig>();
    // A copy of the gun, so the round limit applies to this config and not to the fixture's own.
    std::shared_ptr<BulletWeaponConfig> limited = std::make_shared<BulletWeaponConfig>(gun);
    config->slots[0].weapon = limited;
    // The preset grants a single round, which the first shot below uses up.
    config->loadoutPresets.push_back({{limited}, {1}, "1"});
    ammo->SetAmmoConfig(config);
    EXPECT_TRUE(weapons->TryFireWithWeapon(limited.get()));
    // Lets the 0.2 s cooldown run out, so the next refusal can come from the empty magazine alone.
    Advance(1.0);
    EXPECT_EQ(weapons->GetWeaponCooldownRemaining(limited.get()), 0.f);
    EXPECT_FALSE(weapons->TryFireWithWeapon(limited.get()));
    // A refused shot must not start a cooldown, or an empty weapon would stay blocked after
    // getting new rounds. Nor may it publish an event, which the count of 1 checks.
    EXPECT_EQ(weapons->GetWeaponCooldownRemaining(limited.get()), 0.f);
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(WeaponSystemTest, KindsLeaveFromTheirFirePointsAndOnlyBulletsShakeTheCamera) {
    engine::GameObject& guidedPoint = engine::GameObject::Create("GuidedPoint");
    guidedPoint.transform().SetPosition({3.f, 0.f, 0.f});
    weapons->firePointGuidedRocket = &guidedPoint.transform();
    EXPECT_EQ(weapons->FirePointFor(&guided), &guidedPoint.transform());
    EXPECT_EQ(weapons->FirePointFor(&rocket), weapons->firePoint.Get());  // falls back
    // The fixture assigns no fire point, so the weapon system has to provide one itself, under
    // this name.
    EXPECT_EQ(weapons->firePoint.Get()->gameObject().name, "FirePoint");
    // The three shots can share a frame because cooldowns are kept per weapon.
    EXPECT_TRUE(weapons->TryFireWithWeapon(&guided));
    EXPECT_TRUE(weapons->TryFireWithWeapon(&rocket));
    EXPECT_TRUE(weapons->TryFireWithWeapon(&gun));
    EXPECT_EQ(shots,
              (std::vector<PlayerShotEventId>{PlayerShotEventId::GuidedRocketShot,
                                              PlayerShotEventId::RocketShot, PlayerShotEventId::BulletShot}));
    // The whole list is compared, so a shake from either rocket would fail here.
    EXPECT_EQ(shakes, std::vector<std::string>{"weapon.machinegun.shot"});
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 3);
}

TEST_F(WeaponSystemTest, TheAimRayPassesThroughOwnProjectilesAndTriggers) {
    // Nothing in the way: 1000 units along the centre ray.
    const engine::Vec3 far = weapons->GetAimWorldPoint();
    EXPECT_NEAR(far.x, 0.f, 1e-2f);
    EXPECT_NEAR(far.y, 0.f, 1e-2f);
    // The ray starts on the near plane 0.3 in front of the camera, hence 0.3 more than its length.
    EXPECT_NEAR(far.z, 1000.3f, 1e-2f);  // from the near plane
    Box({0.f, 0.f, 5.f}, /*trigger=*/true);
    // The trigger and this projectile are both nearer than the wall. Stopping at them would give
    // about 4.9 or 7.5 instead of the wall's front face at 20 - 0.1 = 19.9.
    engine::GameObject& shot = engine::GameObject::Create("Shot");
    shot.transform().SetPosition({0.f, 0.f, 8.f});
    shot.AddComponent<engine::SphereCollider>().radius = 0.5f;
    shot.AddComponent<Projectile>();
    Box({0.f, 0.f, 20.f});
    EXPECT_NEAR(weapons->GetAimWorldPoint().z, 19.9f, 1e-3f);
}

TEST_F(WeaponSystemTest, SpreadIsAConeAboutTheAimLineEvenAimingStraightDown) {
    // A fixed seed makes the 400 samples the same on each run, so the statistical bounds below
    // can't fail by chance now and then.
    engine::Random::InitState(7);
    for (const engine::Vec3 aim :
         {engine::Vec3(0.f, -1.f, 0.f), engine::Vec3(0.f, 0.f, 1.f), m::Normalize({1.f, -2.f, 0.5f})}) {
        SCOPED_TRACE(testing::Message() << aim.x << "," << aim.y << "," << aim.z);
        float largest = 0.f;
        float sum = 0.f;
        int quadrants[4] = {0, 0, 0, 0};
        // Builds two axes across the aim line. Aiming straight down, the cross product with up
        // would be zero, so forward takes its place.
        engine::Vec3 right = m::Normalize(m::Cross(std::fabs(aim.y) > 0.99f ? m::kForward : m::kUp, aim));
        engine::Vec3 up = m::Cross(aim, right);
        for (int i = 0; i < 400; ++i) {
            const engine::Vec3 d = WeaponSystem::ApplySpread(aim, 10.f);
            const float angle = m::Angle(aim, d);
            EXPECT_LE(angle, 10.f + 1e-3f);
            largest = std::max(largest, angle);
            sum += angle;
            // Removes the part along the aim and leaves the sideways offset. A tiny offset has no
            // reliable side and isn't counted.
            const engine::Vec3 off = d - aim * m::Dot(d, aim);
            // The right side adds 1 and the upper side 2, so right and up lands in slot 3. An even
            // spread puts about 100 samples in each slot.
            if (m::SqrMagnitude(off) > 1e-6f)
                ++quadrants[(m::Dot(off, right) > 0.f ? 1 : 0) + (m::Dot(off, up) > 0.f ? 2 : 0)];
        }
        EXPECT_GT(largest, 9.f);
        EXPECT_NEAR(sum / 400.f, 5.f, 0.5f);       // the angle is uniform in 0..10, whatever the azimuth
        for (int q : quadrants) EXPECT_GT(q, 50);  // every side of the aim line, not a flattened cone
    }
}

TEST_F(WeaponSystemTest, TheOrbitFollowsTheDragButButtonDragsAndThePitchLimitHoldIt) {
    // The platform layer starts each frame's input; here the test does.
    engine::Input::InjectMousePosition({640.f, 360.f});
    Step();
    engine::Input::BeginFrame();
    engine::Input::InjectMousePosition({660.f, 460.f});  // the left button held: nothing
    engine::Input::InjectMouseButton(0, true);
    Step();
    // Clears the per-frame input after the step; otherwise this movement would count again in the
    // next one.
    engine::Input::BeginFrame();
    engine::Input::InjectMouseButton(0, false);
    EXPECT_EQ(cameraOrbit->targetRotationX, 0.f);
    engine::Input::InjectMouseButton(1, true);
    engine::Input::InjectMousePosition({680.f, 660.f});  // 20 right, 200 up
    Step();
    engine::Input::BeginFrame();
    // 20 pixels give 10 degrees, so a pixel is worth half a degree. The 200 pixels upward would
    // give -100, which is held at -80.
    EXPECT_NEAR(cameraOrbit->targetRotationX, 10.f, 1e-3f);
    EXPECT_NEAR(cameraOrbit->targetRotationY, -80.f, 1e-3f);  // limited
    EXPECT_TRUE(cameraOrbit->IsDrag());
    engine::Input::InjectMouseButton(1, false);
    // The camera eases towards its target, so it gets 120 frames to settle before its direction is
    // measured.
    Step(120);
    EXPECT_FALSE(cameraOrbit->IsDrag());
    const engine::Vec3 forward = cameraOrbit->transform().forward();
    EXPECT_NEAR(m::Angle(forward, m::kUp), 10.f, 0.5f);  // pitched up to 80 degrees

    // LookAt changes the target angles within the call, so no frame is stepped before the checks.
    // A point on -X means a yaw of -90 and no pitch.
    cameraOrbit->LookAt({-10.f, 0.f, 0.f});
    EXPECT_NEAR(cameraOrbit->targetRotationX, -90.f, 1e-3f);
    EXPECT_NEAR(cameraOrbit->targetRotationY, 0.f, 1e-3f);
}

TEST_F(WeaponSystemTest, ASecondPlayerContextStaysInert) {
    PlayerContext* first = PlayerContext::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->WeaponSystem(), weapons);
    EXPECT_EQ(first->PlayerCamera(), camera);
    int delivered = 0;
    // Subscribed before the second context appears, so a delivery afterwards shows that its
    // arrival left existing subscribers in place.
    auto sub =
        CombatEvents::Subscribe<PlayerWeaponFiredEvent>([&](const PlayerWeaponFiredEvent&) { ++delivered; });
    engine::GameObject::Create("Second").AddComponent<PlayerContext>();
    EXPECT_EQ(PlayerContext::Instance(), first);
    CombatEvents::Publish(PlayerWeaponFiredEvent(PlayerShotEventId::BulletShot));
    EXPECT_EQ(delivered, 1);  // the second did not clear the bus
}

}  // namespace
