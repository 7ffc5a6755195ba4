#include "scenes/battle/DeathVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/PathMovers.h"
#include "tests/support/EngineFixture.h"

namespace scenes::battle {
namespace {

using engine::Vec3;

class SoldierRagdollTest : public testing_support::EngineTest {
protected:
    // Flat ground with its top at y = 0, and a soldier standing on it with the shipped ragdoll.
    game::SoldierRagdollDeathSequence& Soldier() {
        engine::GameObject& ground = engine::GameObject::Create("Ground");
        ground.transform().SetPosition(Vec3(0.f, -1.f, 0.f));
        ground.AddComponent<engine::BoxCollider>().size = Vec3(400.f, 2.f, 400.f);
        engine::GameObject& unit = engine::GameObject::Create("Soldier");
        unit.SetActive(false);
        unit.AddComponent<engine::CapsuleCollider>();
        unit.AddComponent<game::SplinePathFollower>();
        unit.AddComponent<engine::Animator>();
        engine::GameObject& model = engine::GameObject::Create("Model", &unit.transform());
        auto& limp = unit.AddComponent<game::SoldierRagdollDeathSequence>();
        limp.aliveModel = &model;
        limp.ragdoll = &BuildSoldierRagdoll(unit, Side::Enemy);
        unit.SetActive(true);
        Step();
        return limp;
    }
};

// Killed by a bullet in the chest or a rocket at his feet, a soldier falls where he stood: his pelvis
// rises a metre or two at most and comes to rest on the ground a few metres away at most.
TEST_F(SoldierRagdollTest, AKilledSoldierFallsLimpAndLandsNearby) {
    struct Case {
        const char* name;
        Vec3 hitPoint;
    };
    const Case cases[] = {
        {"bullet in the chest", Vec3(0.f, 1.3f, -0.3f)},
        {"rocket at his feet", Vec3(0.4f, 0.f, -0.8f)},
        {"rocket just below the hip", Vec3(0.f, 0.5f, -0.2f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::SoldierRagdollDeathSequence& limp = Soldier();
        engine::GameObject& unit = limp.gameObject();
        const engine::ObjectHandle handle = unit.Handle();
        engine::Transform* pelvis = unit.transform().Find("Ragdoll")->Find("Pelvis");
        ASSERT_NE(pelvis, nullptr);
        const Vec3 start = pelvis->position();
        limp.RunDeath(c.hitPoint);
        EXPECT_FALSE(unit.GetComponent<game::SplinePathFollower>()->enabled());
        EXPECT_FALSE(unit.GetComponent<engine::Animator>()->enabled());
        EXPECT_FALSE(unit.GetComponent<engine::CapsuleCollider>()->enabled());
        float highest = start.y;
        float farthest = 0.f;
        Vec3 last = start;
        for (int frame = 0; frame < 400 && engine::Object::IsAlive(handle); ++frame) {
            Step();
            if (!engine::Object::IsAlive(handle)) break;
            last = pelvis->position();
            highest = std::max(highest, last.y);
            farthest = std::max(farthest, std::hypot(last.x - start.x, last.z - start.z));
        }
        EXPECT_LT(highest, start.y + 2.5f);
        EXPECT_LT(farthest, 5.f);
        EXPECT_GT(last.y, 0.f);                         // on the ground, not through it
        EXPECT_LT(last.y, 0.5f);                        // and lying there
        EXPECT_FALSE(engine::Object::IsAlive(handle));  // gone after its 6 s
    }
}

}  // namespace
}  // namespace scenes::battle
