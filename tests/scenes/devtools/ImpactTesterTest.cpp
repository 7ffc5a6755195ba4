/*
 * Tests the impact test bench: TestSceneSetup, which lays out a ring of targets with a player and
 * ground, and ImpactDebugger, which turns a screen point into a hit. The first fixture gives an
 * empty scene and a fixed screen size. The second builds on it with a four-target arena, gives the
 * target ahead of the camera health, and creates the tester. Its tests project a world position to
 * the screen and pass that point back in, so the ray should return to the same place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/Screen.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraOrbit.h"
#include "game/battle/Health.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/battle/TestTarget.h"
#include "game/devtools/ImpactDebugger.h"
#include "game/devtools/TestSceneSetup.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace m = engine::math;
using engine::Vec2;
using engine::Vec3;
using game::TestSceneSetup;
using game::TestTarget;
using game::impact::ImpactDebugger;

class ImpactTesterTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::SceneManager::CreateScene("Test");
    }
    // Automatic setup is switched off so that stepping frames can't build a second arena; each
    // test calls SetupScene itself and can rely on exact counts.
    static TestSceneSetup& Arena() {
        engine::GameObject& go = engine::GameObject::Create("TestSceneSetup");
        auto& setup = go.AddComponent<TestSceneSetup>();
        setup.autoSetupOnStart = false;
        return setup;
    }
    // Counts root objects only, and skips those already destroyed but still listed by the scene.
    static int Named(const std::string& name) {
        int n = 0;
        for (engine::GameObject* go : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            n += go->IsAlive() && go->name == name ? 1 : 0;
        return n;
    }
};

TEST_F(ImpactTesterTest, TheArenaIsARingOfTargetsFacingThePlayerOnAGround) {
    TestSceneSetup& setup = Arena();
    setup.SetupScene();
    const auto targets = engine::FindAll<TestTarget>();
    ASSERT_EQ(targets.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& t = targets[static_cast<std::size_t>(i)]->transform();
        // Five targets are 360 / 5 = 72 degrees apart. Target_2, at i = 1, therefore stands near
        // (6.18, 1, 19.02) on the circle of radius 20.
        const float a = 72.f * static_cast<float>(i) * 3.14159265f / 180.f;
        EXPECT_EQ(t.gameObject().name, "Target_" + std::to_string(i + 1));
        EXPECT_NEAR(m::Distance(t.position(), Vec3(std::cos(a) * 20.f, 1.f, std::sin(a) * 20.f)), 0.f, 1e-4f);
        const Vec3 toPlayer = m::Normalize(Vec3(0.f, 2.f, 0.f) - t.position());
        // 0.9999 allows about 0.8 degrees of error. The point looked at is 1 higher than the
        // targets, so they must tilt up slightly as well as turn.
        EXPECT_GT(glm::dot(t.forward(), toPlayer), 0.9999f) << "faces the player";
        EXPECT_NEAR(t.lossyScale().x, 2.f, 1e-4f);
        EXPECT_NE(t.gameObject().GetComponent<engine::BoxCollider>(), nullptr) << "clicks and shots hit it";
    }
    auto* camera = engine::render::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fieldOfView, 75.f);
    EXPECT_EQ(camera->gameObject().name, "Player");
    EXPECT_NE(camera->gameObject().GetComponent<game::PlayerController>(), nullptr);
    EXPECT_EQ(Named("Ground"), 1);

    // A second run adds a second ring, never a second player or ground.
    setup.SetupScene();
    EXPECT_EQ(engine::FindAll<TestTarget>().size(), 10u);
    EXPECT_EQ(engine::FindAll<game::PlayerController>().size(), 1u);
    EXPECT_EQ(Named("Ground"), 1);
    EXPECT_TRUE(log.Contains("Player already exists in scene, skipping creation."));
    EXPECT_TRUE(log.Contains("Ground already exists, skipping creation."));
    EXPECT_EQ(log.Count("Test scene setup complete!"), 2);

    setup.ClearScene();
    // Lets a frame pass so that the destruction asked for by ClearScene is complete before objects
    // are counted.
    Step();
    EXPECT_TRUE(engine::FindAll<TestTarget>(true).empty());
    EXPECT_EQ(Named("Ground"), 0);
    setup.targetCount = 0;
    setup.SetupScene();
    EXPECT_TRUE(engine::FindAll<TestTarget>(true).empty()) << "no targets for a count of 0";
    EXPECT_EQ(Named("Ground"), 1);
}

// The arena with one damageable target straight ahead of the player's camera.
class ImpactDebuggerTest : public ImpactTesterTest {
protected:
    void SetUp() override {
        ImpactTesterTest::SetUp();
        TestSceneSetup& setup = Arena();
        setup.targetCount = 4;  // Target_2 at 90°: (0, 1, 20), straight ahead of the camera
        setup.createGround = false;
        setup.SetupScene();
        for (TestTarget* t : engine::FindAll<TestTarget>())
            if (t->gameObject().name == "Target_2") ahead = t;
        ASSERT_NE(ahead, nullptr);
        engine::GameObject& go = ahead->gameObject();
        // Health is added while the object is inactive so that maxHealth is set before activation
        // starts the component; otherwise it could begin from its default.
        go.SetActive(false);
        go.AddComponent<game::Health>().maxHealth = 100;
        go.SetActive(true);
        // Brings the physics world up to date with the transforms just placed, so that rays find
        // the targets.
        engine::Physics::SyncTransforms();
        tester = &engine::GameObject::Create("ImpactDebugger").AddComponent<ImpactDebugger>();
        Step();  // starts: takes the main camera
    }
    int Hp() const { return ahead->GetComponent<game::Health>()->CurrentHealth(); }
    // Drops the depth and keeps the pixel position, the form HitAtScreenPoint takes.
    static Vec2 ScreenOf(const Vec3& world) {
        const Vec3 s = engine::render::Camera::main()->WorldToScreenPoint(world);
        return Vec2(s.x, s.y);
    }
    TestTarget* ahead = nullptr;
    ImpactDebugger* tester = nullptr;
};

TEST_F(ImpactDebuggerTest, AnInstantHitDamagesAndFlashesWhatWasClickedAndTheSkyTakesNothing) {
    EXPECT_TRUE(tester->HitAtScreenPoint(ScreenOf(Vec3(0.f, 1.f, 20.f))));
    // Health starts at 100 and the tester's own settings are untouched here, so its instant hit
    // takes 10.
    EXPECT_EQ(Hp(), 90);
    EXPECT_EQ(ahead->HitCount(), 1);
    EXPECT_NE(ahead->CurrentColor(), ahead->normalColor) << "the hit's flash";

    EXPECT_FALSE(tester->HitAtScreenPoint(ScreenOf(Vec3(0.f, 40.f, 20.f)))) << "open sky";
    tester->maxRayDistance = 10.f;  // the target is 20 away
    EXPECT_FALSE(tester->HitAtScreenPoint(ScreenOf(Vec3(0.f, 1.f, 20.f))));
    // Neither the shot at the sky nor the one out of range may change anything, so the values from
    // the first hit still stand.
    EXPECT_EQ(Hp(), 90);
    EXPECT_EQ(ahead->HitCount(), 1);
}

TEST_F(ImpactDebuggerTest, InProjectileModeABulletFliesFromTheCameraToThePoint) {
    // TemplateLibrary builds a bullet by name; this minimal one is a bare object with a Projectile
    // on it.
    game::TemplateLibrary::Register("TestBullet",
                                    [](engine::GameObject& root) { root.AddComponent<game::Projectile>(); });
    game::BulletWeaponConfig weapon;
    weapon.projectileTemplate = "TestBullet";
    weapon.projectileSpeed = 100.f;
    weapon.damage = 25;
    tester->mode = ImpactDebugger::Mode::Projectile;
    // True means that the ray struck something, not that a bullet was fired: with no weapon config
    // the call still succeeds but spawns nothing.
    EXPECT_TRUE(tester->HitAtScreenPoint(ScreenOf(Vec3(0.f, 1.f, 20.f))));
    EXPECT_TRUE(engine::FindAll<game::Projectile>().empty()) << "no weapon definition, no shot";

    tester->projectileWeaponConfig = &weapon;
    EXPECT_TRUE(tester->HitAtScreenPoint(ScreenOf(Vec3(0.f, 1.f, 20.f))));
    ASSERT_EQ(engine::FindAll<game::Projectile>().size(), 1u);
    // The camera is at (0, 2, 0), so the bullet starts 2 straight ahead of it. On the line to the
    // target, which lies lower, the start would be about 0.1 lower, well outside the tolerance.
    EXPECT_NEAR(
        m::Distance(engine::FindAll<game::Projectile>()[0]->transform().position(), Vec3(0.f, 2.f, 2.f)), 0.f,
        1e-3f)
        << "from the camera, projectileSpawnDistance ahead";
    EXPECT_EQ(Hp(), 100) << "not an instant hit";
    // 30 steps of 0.02 s are 0.6 s. At speed 100 the remaining 18 or so take under 0.2 s, so the
    // bullet has time to land.
    Step(30, 0.02);
    // The weapon's 25 is taken from 100, not the 10 of an instant hit, and just once.
    EXPECT_EQ(Hp(), 75);
}

}  // namespace
