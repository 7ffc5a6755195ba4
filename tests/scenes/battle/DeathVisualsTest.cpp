#include "scenes/battle/DeathVisuals.h"

#include "scenes/battle/AirVisuals.h"
#include "scenes/battle/UnitVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"
#include "game/battle/PathMovers.h"
#include "scenes/mission/EnemyDeaths.h"
#include "scenes/mission/MissionContent.h"
#include "tests/support/EngineFixture.h"

namespace scenes {
namespace {

using engine::Vec3;
using namespace scenes::battle;

class DeathVisualsTest : public testing_support::EngineTest {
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
        limp.ragdoll = &BuildSoldierRagdoll(unit, battle::Side::Enemy);
        unit.SetActive(true);
        Step();
        return limp;
    }
};

// Killed by a bullet in the chest or a rocket at his feet, a soldier falls where he stood: his pelvis
// rises a metre or two at most and comes to rest on the ground a few metres away at most.
TEST_F(DeathVisualsTest, AKilledSoldierFallsLimpAndLandsNearby) {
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

// A dead tank's turret and a dead helicopter's rotors are thrown up; each comes down on the ground (here
// flat, its top at y = 0) or on the wreck, and lies there while the wreck fades.
TEST_F(DeathVisualsTest, ThrownPartsLandOnTheGroundAndRestThereUntilTheyFade) {
    struct Case {
        const char* name;
        float altitude;
        std::vector<const char*> parts;
    };
    const Case cases[] = {{"tank", 0.f, {"Turret"}}, {"helicopter", 18.f, {"Rotor", "TailRotor"}}};
    for (const Case& c : cases)
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(seed);
            engine::Random::InitState(seed);
            engine::GameObject& ground = engine::GameObject::Create("Ground");
            ground.transform().SetPosition(Vec3(0.f, -1.f, 0.f));
            ground.AddComponent<engine::BoxCollider>().size = Vec3(400.f, 2.f, 400.f);
            engine::GameObject& unit = engine::GameObject::Create(c.name);
            unit.SetActive(false);
            unit.transform().SetPosition(Vec3(0.f, c.altitude, 0.f));
            unit.AddComponent<game::Health>().maxHealth = 10;
            unit.AddComponent<game::EnemyUnit>();
            engine::GameObject& look = engine::GameObject::Create("Model", &unit.transform());
            std::vector<engine::Transform*> parts;
            auto def = std::make_shared<UnitTemplateDef>();
            def->visual = c.altitude > 0.f ? UnitVisual::Helicopter : UnitVisual::Tank;
            if (c.altitude > 0.f)
                BuildHelicopterVisual(look);
            else
                BuildTankVisual(look);
            AddEnemyDeath(unit, look.transform(), *def);  // as a mission wires it
            for (const char* name : c.parts) parts.push_back(look.transform().Find(name));
            unit.SetActive(true);
            Step();
            const engine::ObjectHandle handle = unit.Handle();
            std::vector<engine::ObjectHandle> partHandles;
            for (engine::Transform* part : parts) {
                ASSERT_NE(part, nullptr);
                partHandles.push_back(part->gameObject().Handle());
            }
            unit.GetComponent<game::Health>()->TakeDamage(game::DamageInfo{.damage = 100});
            std::vector<float> lowest(parts.size(), 1e9f);
            std::vector<Vec3> atFadeStart(parts.size()), nearEnd(parts.size()), atEnd(parts.size());
            for (int frame = 0; frame < 9 * 60 && engine::Object::IsAlive(handle); ++frame) {
                Step();
                const double t = (frame + 1) / 60.0;
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    if (!engine::Object::IsAlive(partHandles[i])) continue;
                    const Vec3 p = parts[i]->position();
                    lowest[i] = std::min(lowest[i], p.y);
                    if (t <= 5.5) atFadeStart[i] = p;  // 3 s of fire, 2 s after the blast the fade begins
                    if (t <= 7.5) nearEnd[i] = p;
                    atEnd[i] = p;
                }
            }
            EXPECT_FALSE(engine::Object::IsAlive(handle));
            for (std::size_t i = 0; i < parts.size(); ++i) {
                SCOPED_TRACE(c.parts[i]);
                EXPECT_GT(lowest[i], -0.5f);  // never through the ground
                EXPECT_LT(atFadeStart[i].y,
                          3.5f);  // down on the ground or the wreck (its top ~3 m) as it fades
                EXPECT_GT(atEnd[i].y, -0.5f);
                // Lying (nearly) still when it goes: a rotor that slid off the wreck late may still be
                // settling.
                EXPECT_LT(engine::math::Distance(nearEnd[i], atEnd[i]), 0.5f);
            }
            engine::Destroy(&ground);
            Step();
        }
}

}  // namespace
}  // namespace scenes
