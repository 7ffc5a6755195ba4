/*
 * Checks what Instantiate carries from a template to its copy: field values, references, activity
 * and pose. Small test components are put on a tree, the tree is copied, and the copy is compared
 * with the original. Awake of the test components appends to g_woke, so waking and its order can
 * be read back as a list. Both tests clear that list right before a step whose wake calls they
 * want to see alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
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

class Turret final : public Cloneable<Turret> {
public:
    static constexpr int kExecutionPriority = 10;
    int ammo = 30;
    Ref<Transform> muzzle;      // inside the template: points at the copy's muzzle
    Ref<GameObject> commander;  // outside it: kept
    Ref<ITarget> target;        // an interface, inside the template

private:
    // Logs ammo as it stands when the hook runs, so "Turret(12)" instead of "Turret(30)" shows
    // that fields were copied before waking.
    void Awake() override { g_woke.push_back("Turret(" + std::to_string(ammo) + ")"); }
};

class Armour final : public Cloneable<Armour>, public ITarget {
public:
    // Lower values wake first: -5 goes before Turret's 10 when both wake in one batch.
    static constexpr int kExecutionPriority = -5;
    int plates = 4;
    int Value() const override { return plates; }

private:
    void Awake() override { g_woke.push_back("Armour"); }
};

class Radio final : public Component {};  // not Cloneable: left out of copies

class InstantiateTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_woke.clear();
    }
};

}  // namespace

TEST_F(InstantiateTest, CopiesTheTreeRemapsInnerRefsAndWakesByPriority) {
    GameObject& boss = GameObject::Create("Commander");
    GameObject& tpl = GameObject::Create("TurretTemplate");
    // Must come before the components are added, or their Awake would run inside AddComponent and
    // fill g_woke.
    tpl.SetActive(false);  // a template: an inactive object
    tpl.layer = 7;
    tpl.transform().SetPosition(Vec3(1.f, 2.f, 3.f));
    GameObject& barrel = GameObject::Create("Barrel", &tpl.transform());
    GameObject& muzzle = GameObject::Create("Muzzle", &barrel.transform());
    muzzle.transform().SetLocalPosition(Vec3(0.f, 0.f, 2.f));
    Turret& turret = tpl.AddComponent<Turret>();
    turret.ammo = 12;
    Armour& armour = barrel.AddComponent<Armour>();
    armour.plates = 9;
    tpl.AddComponent<Radio>();
    turret.muzzle = &muzzle.transform();
    turret.commander = &boss;
    turret.target = &armour;
    EXPECT_TRUE(g_woke.empty());

    GameObject& copy = Instantiate(tpl);
    EXPECT_FALSE(copy.activeSelf()) << "a copy of an inactive template is inactive";
    EXPECT_TRUE(g_woke.empty());
    copy.SetActive(true);
    // Turret sits on the root and Armour on a child, so here the tree order wins over the
    // priorities.
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Turret(12)", "Armour"})) << "activation walks the hierarchy";

    // An active original's copy wakes as one batch, in priority order.
    tpl.SetActive(true);
    // Activating the template woke its own components as well; only the copy's calls may remain in
    // the list.
    g_woke.clear();
    GameObject& live = Instantiate(tpl);
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Armour", "Turret(12)"}));
    tpl.SetActive(false);
    DestroyImmediate(&live);

    Turret* t = copy.GetComponent<Turret>();
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t, &turret);
    EXPECT_EQ(t->ammo, 12);
    EXPECT_EQ(copy.layer, 7);
    EXPECT_EQ(copy.GetComponent<Radio>(), nullptr);
    Transform* copiedMuzzle = copy.transform().Find("Barrel/Muzzle");
    ASSERT_NE(copiedMuzzle, nullptr);
    EXPECT_EQ(t->muzzle.Get(), copiedMuzzle);
    EXPECT_EQ(t->commander.Get(), &boss);
    ASSERT_NE(t->target.Get(), nullptr);
    // The reference must lead to the copied Armour, which still answers 9 through the interface.
    EXPECT_NE(t->target.Get(), static_cast<ITarget*>(&armour));
    EXPECT_EQ(t->target->Value(), 9);
    EXPECT_TRUE(math::Approximately(copy.transform().position(), Vec3(1.f, 2.f, 3.f)));
    // The muzzle is 2 along z from a root at (1, 2, 3), which gives z = 5.
    EXPECT_TRUE(math::Approximately(copiedMuzzle->position(), Vec3(1.f, 2.f, 5.f)));
    // The original is untouched.
    EXPECT_EQ(turret.muzzle.Get(), &muzzle.transform());
    EXPECT_EQ(turret.target.Get(), static_cast<ITarget*>(&armour));
    EXPECT_TRUE(log.Contains("not Cloneable"));
}

TEST_F(InstantiateTest, ACopyUnderAParentKeepsTheLocalPoseAndAComponentCopyIsFound) {
    GameObject& tpl = GameObject::Create("Crate");
    tpl.transform().SetLocalPosition(Vec3(0.f, 1.f, 0.f));
    Armour& armour = tpl.AddComponent<Armour>();
    armour.plates = 2;
    GameObject& rack = GameObject::Create("Rack");
    rack.transform().SetPosition(Vec3(10.f, 0.f, 0.f));
    g_woke.clear();
    // Passing a component copies its object and returns the matching component of the copy.
    Armour& copy = Instantiate(armour, &rack.transform());
    EXPECT_EQ(g_woke, (std::vector<std::string>{"Armour"})) << "an active copy wakes at once";
    EXPECT_EQ(copy.plates, 2);
    EXPECT_EQ(copy.transform().parent(), &rack.transform());
    // The local (0, 1, 0) is kept under a rack at (10, 0, 0), giving (10, 1, 0).
    EXPECT_TRUE(math::Approximately(copy.transform().position(), Vec3(10.f, 1.f, 0.f)));
    GameObject& placed = Instantiate(tpl, Vec3(5.f, 0.f, 5.f), math::Euler(0.f, 90.f, 0.f));
    // The given position replaces the template's own, so its height of 1 is not added.
    EXPECT_TRUE(math::Approximately(placed.transform().position(), Vec3(5.f, 0.f, 5.f)));
    Destroy(&tpl);
    Step();
    EXPECT_EQ(copy.plates, 2) << "copies outlive their template";
}
