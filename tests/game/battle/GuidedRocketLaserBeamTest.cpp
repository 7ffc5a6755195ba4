/*
 * Follows the laser line of a guided rocket from launch through flight to impact, then reuses the
 * same pooled object for an unguided flight. The weapon system fires from a template pool, and the
 * line runs from the guided fire point to the current aim point, redrawn in each step. Since
 * pooled objects come back with their components, the line must depend on the current flight and
 * not on the object.
 */
#include "game/battle/GuidedRocketLaserBeam.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/battle/ArcRocketBehavior.h"
#include "game/battle/GuidedRocketBehavior.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/WeaponSystem.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "scenes/mission/BattleTemplates.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

constexpr double kDt = 1.0 / 60.0;

class GuidedRocketLaserBeamTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The templates must be registered before the test asks the library for a pool by name.
        scenes::RegisterBattleTemplates();
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        rig.SetActive(false);
        camera = &rig.AddComponent<engine::render::Camera>();
        weapons = &rig.AddComponent<WeaponSystem>();
        weapons->playerCamera = camera;
        engine::GameObject& point = engine::GameObject::Create("GuidedPoint", &rig.transform());
        point.transform().SetLocalPosition({0.f, -1.f, 0.5f});
        // The laser starts here and not at the rocket, so the first end of the line is compared
        // with this transform.
        weapons->firePointGuidedRocket = &point.transform();
        rig.SetActive(true);
        engine::GameObject& wall = engine::GameObject::Create("Wall");
        wall.transform().SetPosition({0.f, 0.f, 40.f});
        wall.AddComponent<engine::BoxCollider>().size = engine::Vec3(400.f, 400.f, 0.2f);
        guided.projectileTemplate = "GuidedRocketProjectile";
        guided.projectileSpeed = 40.f;
        guided.fireRate = 100.f;
        Step();
    }
    engine::render::Camera* camera = nullptr;
    WeaponSystem* weapons = nullptr;
    GuidedRocketWeaponConfig guided;
};

TEST_F(GuidedRocketLaserBeamTest, TheLaserShowsFromLaunchToImpactOnlyForAGuidedFlight) {
    // One parked instance: the shot takes it.
    engine::ObjectPool* pool = TemplateLibrary::PoolOf("GuidedRocketProjectile");
    ASSERT_NE(pool, nullptr);
    // Taking an instance and giving it back leaves one in the pool, so the pointers gathered from
    // it now describe the very object the shot will use. The active check after firing confirms
    // it.
    engine::GameObject& parked = pool->Acquire({}, m::Identity());
    pool->Release(parked);
    auto* projectile = parked.GetComponent<Projectile>();
    engine::Transform* laser = parked.transform().Find("Laser");
    ASSERT_NE(laser, nullptr);
    auto* line = laser->gameObject().GetComponent<engine::render::LineRenderer>();
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(weapons->TryFireWithWeapon(&guided));
    ASSERT_TRUE(parked.activeSelf());
    EXPECT_FALSE(line->enabled());  // nothing drawn before the first late step
    Step(1, kDt);                   // still falling, engine off: the laser is on already
    ASSERT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(m::Approximately(line->GetPosition(0), weapons->firePointGuidedRocket.Get()->position()));
    EXPECT_TRUE(m::Approximately(line->GetPosition(1), weapons->GetAimWorldPoint()));
    // Ten degrees moves the aim point about 39.9 * tan 10 = 7 along the wall, so a line end left
    // from the frame before would fail the comparison.
    camera->transform().SetRotation(m::Euler(0.f, 10.f, 0.f));
    Step(1, kDt);
    EXPECT_TRUE(m::Approximately(line->GetPosition(1), weapons->GetAimWorldPoint()));  // follows the aim
    // The cap is 5 s of flight; at 40 a second the wall some 40 away should be reached long
    // before.
    for (int i = 0; i < 300 && !projectile->RemovalStarted(); ++i) Step(1, kDt);
    ASSERT_TRUE(projectile->RemovalStarted());
    // The line is updated in a step, so one more frame is run after the removal starts before it
    // is checked.
    Step(1, kDt);
    EXPECT_FALSE(line->enabled());  // the trail fades, the laser is gone

    // A bent-arc flight on the same object draws no laser.
    for (int i = 0; i < 300 && projectile->gameObject().activeSelf(); ++i) Step(1, kDt);
    // The object has switched itself off by now and is back in the pool. Getting the same address
    // matters, because the check is about a line that was on during the previous flight.
    engine::GameObject& again = pool->Acquire({0.f, 0.f, 0.f}, m::Identity());
    ASSERT_EQ(&again, &projectile->gameObject());
    RocketArcParams params;
    // A new behaviour replaces the guided one on the reused projectile, which leaves the laser
    // without a guided flight to show.
    projectile->InitializeWithBehavior(
        std::make_unique<ArcRocketBehavior>(*projectile, m::kForward, params, engine::Vec3(0.f, 0.f, 30.f)));
    Step(1, kDt);
    EXPECT_FALSE(line->enabled());
}

}  // namespace
