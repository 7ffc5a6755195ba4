/*
 * Checks that a template, made of a name and a builder function, spawns a complete object tree on
 * each call and that nothing wakes until the builder has returned. The probe components add their
 * names to one shared list when they wake, so a test can compare wake order with build order; the
 * fixture empties that list before each test. TurretTemplate supplies the wired tree for the first
 * test, and the others build smaller trees inline. Refs between components are then followed to
 * see that they stay inside the copy that holds them.
 */
#include "engine/scene/ObjectTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_woke;

class ITarget {
public:
    virtual ~ITarget() = default;
    virtual int Value() const = 0;
};

class Turret final : public Component {
public:
    // A lower number wakes earlier: Armour's -5 goes before this 10, although the builder adds the
    // Turret first.
    static constexpr int kExecutionPriority = 10;
    int ammo = 30;
    Ref<Transform> muzzle;
    Ref<ITarget> target;
    // Records whether the Ref was already set at the moment of waking, which a check made after
    // the spawn could not tell.
    bool muzzleSetInAwake = false;

private:
    void Awake() override {
        g_woke.push_back("Turret");
        muzzleSetInAwake = static_cast<bool>(muzzle);
    }
};

// ITarget is not a Component, so a Ref<ITarget> to this class goes through its second base.
class Armour final : public Component, public ITarget {
public:
    static constexpr int kExecutionPriority = -5;
    int plates = 4;
    int Value() const override { return plates; }
    // Starts at the origin, so a pose applied after Awake would leave it different from the spawn
    // position.
    Vec3 positionInAwake{0.f};

private:
    void Awake() override {
        g_woke.push_back("Armour");
        positionInAwake = transform().position();
    }
};

// A component that collects Refs into its own tree: the shape that broke the old copy-and-remap.
class Squad final : public Component {
public:
    std::vector<Ref<Transform>> members;
};

class ObjectTemplateTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a test, so names left by the previous one would spoil the comparisons.
        g_woke.clear();
    }
};

ObjectTemplate TurretTemplate() {
    return ObjectTemplate("Turret", [](GameObject& root) {
        root.layer = 7;
        GameObject& barrel = GameObject::Create("Barrel", &root.transform());
        GameObject& muzzle = GameObject::Create("Muzzle", &barrel.transform());
        muzzle.transform().SetLocalPosition(Vec3(0.f, 0.f, 2.f));
        Turret& turret = root.AddComponent<Turret>();
        turret.ammo = 12;
        Armour& armour = barrel.AddComponent<Armour>();
        armour.plates = 9;
        // Wired after both AddComponent calls. An Awake run from within AddComponent would still
        // find muzzle null and leave muzzleSetInAwake false.
        turret.muzzle = &muzzle.transform();
        turret.target = &armour;
    });
}

}  // namespace

TEST_F(ObjectTemplateTest, SpawnBuildsTheTreeAndWakesItAsOneBatchInPriorityOrder) {
    const ObjectTemplate tpl = TurretTemplate();
    GameObject& a = Spawn(tpl, Vec3(1.f, 2.f, 3.f), math::Euler(0.f, 90.f, 0.f));
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Armour", "Turret"})) << "priority order, not build order";
    Turret* t = a.GetComponent<Turret>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->muzzleSetInAwake) << "Awake runs after the builder has wired the tree";
    EXPECT_EQ(a.name, "Turret");
    EXPECT_EQ(a.layer, 7);
    EXPECT_EQ(t->ammo, 12);
    Armour* armour = a.GetComponentInChildren<Armour>();
    ASSERT_NE(armour, nullptr);
    // The armour sits on Barrel, which has no offset from the root, so its world position equals
    // the spawn position.
    EXPECT_TRUE(math::Approximately(armour->positionInAwake, Vec3(1.f, 2.f, 3.f)))
        << "the spawn pose is set before anything wakes";
    // The 90° turn about y takes the muzzle's local (0, 0, 2) to (2, 0, 0), and adding the spawn
    // point (1, 2, 3) gives (3, 2, 3).
    EXPECT_TRUE(math::Approximately(t->muzzle->position(), Vec3(3.f, 2.f, 3.f)));

    // A second copy is its own tree; under a parent it keeps the builder's local pose.
    GameObject& rack = GameObject::Create("Rack");
    rack.transform().SetPosition(Vec3(10.f, 0.f, 0.f));
    // No pose is passed here, so the root stays at the rack's origin and the muzzle ends up at
    // (10, 0, 0) + (0, 0, 2).
    GameObject& b = Spawn(tpl, &rack.transform());
    Turret* u = b.GetComponent<Turret>();
    EXPECT_EQ(b.transform().parent(), &rack.transform());
    EXPECT_EQ(u->muzzle.Get(), b.transform().Find("Barrel/Muzzle"));
    EXPECT_EQ(u->target.Get(), static_cast<ITarget*>(b.GetComponentInChildren<Armour>()));
    EXPECT_EQ(u->target->Value(), 9);
    EXPECT_TRUE(math::Approximately(u->muzzle->position(), Vec3(10.f, 0.f, 2.f)));
    EXPECT_EQ(t->muzzle.Get(), a.transform().Find("Barrel/Muzzle")) << "the first copy is untouched";
}

TEST_F(ObjectTemplateTest, ATemplateThatLeavesItsRootInactiveWakesOnActivation) {
    const ObjectTemplate tpl("Dormant", [](GameObject& root) {
        // Switched off before any component is added, so neither the root's Turret nor the child's
        // Armour wakes during the spawn.
        root.SetActive(false);
        root.AddComponent<Turret>();
        GameObject::Create("Plate", &root.transform()).AddComponent<Armour>();
    });
    GameObject& go = Spawn(tpl);
    EXPECT_TRUE(g_woke.empty());
    go.SetActive(true);
    // By priority Armour would come first, as it does in a spawn batch; here the root's component
    // wakes before the child's.
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Turret", "Armour"})) << "activation walks the hierarchy";
}

TEST_F(ObjectTemplateTest, SpawnInsideABuilderJoinsTheOuterBatch) {
    const ObjectTemplate plate("Plate", [](GameObject& root) { root.AddComponent<Armour>(); });
    // Holds plate by reference, so plate must stay alive for as long as tank can be spawned.
    const ObjectTemplate tank("Tank", [&plate](GameObject& root) {
        root.AddComponent<Turret>();
        // The inner tree is finished when this call returns, yet its Armour has to wait for the
        // outer builder too.
        Spawn(plate, &root.transform());
        EXPECT_TRUE(g_woke.empty()) << "nothing wakes while the outer tree is being built";
    });
    Spawn(tank);
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Armour", "Turret"}));
}

TEST_F(ObjectTemplateTest, EveryCopysRefsPointIntoItsOwnTree) {
    const ObjectTemplate tpl("Squad", [](GameObject& root) {
        Squad& squad = root.AddComponent<Squad>();
        for (int i = 0; i < 3; ++i) {
            squad.members.emplace_back(&GameObject::Create("Member", &root.transform()).transform());
            // Grows past its capacity again and again, moving the Refs it already holds.
            for (int j = 0; j < 5; ++j) squad.members.push_back(squad.members.front());
        }
    });
    std::vector<GameObject*> copies;
    // All fifty copies stay alive together, so a Ref that pointed into another copy would show up
    // as a wrong parent below.
    for (int n = 0; n < 50; ++n) copies.push_back(&Spawn(tpl));
    for (GameObject* copy : copies) {
        Squad* s = copy->GetComponent<Squad>();
        ASSERT_NE(s, nullptr);
        // Three rounds of one new member and five copies of the first: 3 * 6 = 18.
        ASSERT_EQ(s->members.size(), 18u);
        for (const Ref<Transform>& m : s->members) {
            ASSERT_NE(m.Get(), nullptr);
            EXPECT_EQ(m->parent(), &copy->transform());
        }
    }
    DestroyImmediate(copies.front());
    EXPECT_NE(copies.back()->GetComponent<Squad>()->members.front().Get(), nullptr)
        << "destroying one copy leaves the others whole";
}

TEST_F(ObjectTemplateTest, EngineComponentsSpawnFromATemplate) {
    const ObjectTemplate shell("Shell", [](GameObject& root) {
        root.AddComponent<SphereCollider>().radius = 0.5f;
        Rigidbody& body = root.AddComponent<Rigidbody>();
        // Without gravity the spheres stay at y = 0 through the step, so the hit height depends on
        // the radius alone.
        body.useGravity = false;
    });
    for (int i = 0; i < 3; ++i)
        Spawn(shell, Vec3(static_cast<float>(i) * 4.f, 0.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    Step();
    RaycastHit hit;
    // The spheres stand at x = 0, 4 and 8. The ray drops from y = 5 onto the last one and meets
    // its top at y = 0.5, after 4.5 of its 10 units.
    ASSERT_TRUE(Physics::Raycast(Vec3(8.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), hit, 10.f));
    EXPECT_NE(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
}

TEST_F(ObjectTemplateTest, AnEmptyTemplateMakesAnEmptyObjectAndSaysSo) {
    // A template without a builder still yields a usable object; the problem is reported in the
    // log instead.
    GameObject& go = Spawn(ObjectTemplate());
    EXPECT_EQ(go.Components().size(), 1u);
    EXPECT_TRUE(log.Contains("has no builder"));
}
