/*
 * Runs the death showcase in a 1280x720 window and checks how its two near enemies die. The
 * fixture installs the game services, mission content and battle templates before it registers the
 * scene builder, and the test then loads that scene by name. The test notes where the enemies
 * stand and takes references to the limbs and turret while both are whole, then steps six seconds
 * and measures the same parts against the terrain, the starting places and the camera.
 */
#include "scenes/devtools/DeathShowcaseScene.h"

#include <gtest/gtest.h>

#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/input/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/mission/LevelManager.h"
#include "game/startup/GameServices.h"
#include "scenes/battle/Terrain.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionContent.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec3;

class DeathShowcaseSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        game::InstallGameServices();
        scenes::RegisterMissionContent(engine::AssetDatabase::Default());
        scenes::RegisterBattleTemplates();
        engine::SceneManager::RegisterScene("DevDeathShowcase", 107, scenes::BuildDeathShowcase);
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        EngineTest::TearDown();
    }
    // Needs a main camera, which the test asserts before its first call. The z check rejects
    // points behind the camera, whose x and y could still fall inside the window. The limits
    // repeat the size given to Screen in SetUp, so the two must change together.
    static bool OnScreen(const Vec3& world) {
        const engine::render::Camera* camera = engine::render::Camera::main();
        const Vec3 s = camera->WorldToScreenPoint(world);
        return s.z > 0.f && s.x > 0.f && s.x < 1280.f && s.y > 0.f && s.y < 720.f;
    }
};

// What the screenshots of the scene show, checked: both near enemies die in view, the soldier's body and the
// tank's turret come down on the ground near where they stood, and the far enemy keeps the mission going.
TEST_F(DeathShowcaseSceneTest, TheNearEnemiesDieInViewAndTheirPartsLandNearby) {
    (void)engine::SceneManager::LoadSceneAsync("DevDeathShowcase");
    Step(2);
    ASSERT_NE(engine::render::Camera::main(), nullptr);
    game::EnemyUnit* soldier = nullptr;
    game::EnemyUnit* tank = nullptr;
    for (const game::EnemyRegistry::Entry& e : game::EnemyRegistry::All()) {
        game::EnemyUnit* unit = e.Get();
        // Distance from a fixed point between the near enemies picks them out; a unit more than 30
        // units away is skipped, which leaves the far enemy out of the checks.
        if (!unit || glm::length(unit->transform().position() - Vec3(4.f, 0.f, 34.f)) > 30.f) continue;
        (unit->gameObject().name.find("Tank") != std::string::npos ? tank : soldier) = unit;
    }
    ASSERT_TRUE(soldier && tank);
    const Vec3 soldierAt = soldier->transform().position(), tankAt = tank->transform().position();
    EXPECT_TRUE(OnScreen(soldierAt + Vec3(0.f, 1.f, 0.f)));
    EXPECT_TRUE(OnScreen(tankAt + Vec3(0.f, 1.f, 0.f)));
    // Held as a Ref and asked again after the long step, since the tank is destroyed in between.
    engine::Ref<engine::Transform> turret;
    for (engine::Transform* t : tank->gameObject().GetComponentsInChildren<engine::Transform>(true))
        if (t->gameObject().name == "Turret") turret = t;
    ASSERT_TRUE(turret.Get());
    std::vector<engine::Ref<engine::Rigidbody>> limbs;
    for (engine::Rigidbody* rb : soldier->gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        limbs.emplace_back(rb);
    ASSERT_GE(limbs.size(), 5u);

    Step(6 * 60);  // 6 s: the ragdoll lies still, the turret was thrown at 4 s and has landed
    EXPECT_TRUE(soldier->GetComponent<game::Health>()->IsDestroyed());
    EXPECT_TRUE(tank->GetComponent<game::Health>()->IsDestroyed());
    const scenes::MissionLayout* field =
        engine::AssetDatabase::Default()
            .Load<scenes::MissionLayout>(scenes::kMissionLayoutKind, "Level_04")
            .Value()
            .get();
    for (const auto& limb : limbs) {
        ASSERT_TRUE(limb.Get());
        const Vec3 p = limb->transform().position();
        // Height is measured from the terrain under each limb, not from y = 0. With ground at 2.0,
        // a limb passes between 1.5 and 3.0, so it may sink in slightly but not hang in the air.
        const float ground = scenes::battle::TerrainHeight(field->terrain, p.x, p.z);
        EXPECT_LT(p.y - ground, 1.f) << limb->gameObject().name;
        EXPECT_GT(p.y - ground, -0.5f) << limb->gameObject().name;
        // The y difference is zeroed so only ground distance counts: a limb 3 off in x and 4 in z
        // is 5 away and passes.
        EXPECT_LT(glm::length(Vec3(p.x - soldierAt.x, 0.f, p.z - soldierAt.z)), 8.f)
            << limb->gameObject().name;
        EXPECT_TRUE(OnScreen(p)) << limb->gameObject().name;
    }
    ASSERT_TRUE(turret.Get());
    const Vec3 t = turret->position();
    EXPECT_FALSE(turret->IsChildOf(&tank->transform()));  // thrown off
    EXPECT_GT(t.y - scenes::battle::TerrainHeight(field->terrain, t.x, t.z), -0.5f);
    EXPECT_LT(glm::length(Vec3(t.x - tankAt.x, 0.f, t.z - tankAt.z)), 15.f);
    EXPECT_TRUE(OnScreen(t));
    const game::LevelManager* manager = engine::FindFirst<game::LevelManager>();
    ASSERT_NE(manager, nullptr);
    // Both near enemies are dead by now, yet the mission must not have been decided.
    EXPECT_FALSE(manager->IsResultHandled());
}

}  // namespace
