/*
 * Checks how a blast spreads damage over the units and breakables around its centre. The fixture
 * places targets with small sphere colliders at known distances, a test calls ApplySplashDamage,
 * and the outcome is read from the targets' health and from the list that the damage callback
 * fills. Distance is measured to a collider's surface, and the expected damage is base * (1 -
 * distance / radius). Damage lands within the call, so targets must stand in place before it and
 * no frame has to pass after it.
 */
#include "game/battle/SplashDamageHelper.h"

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/battle/Destructible.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::MakeEnemy;

namespace {

constexpr int kAll = engine::Physics::kAllLayers;

class SplashDamageHelperTest : public testing_support::EngineTest {
protected:
    // A unit at `x` on the X axis with one small collider per offset (colliders on child objects).
    static engine::Collider& AddCollider(engine::GameObject& owner, const engine::Vec3& local,
                                         float radius = 0.1f) {
        // The collider sits on a child, so the damageable has to be found on an ancestor, and
        // several colliders can lead to the same owner.
        engine::GameObject& part = engine::GameObject::Create("Part", &owner.transform());
        part.transform().SetLocalPosition(local);
        auto& c = part.AddComponent<engine::SphereCollider>();
        c.radius = radius;
        return c;
    }
    static Destructible& MakeDestructible(int hp, const engine::Vec3& at) {
        engine::GameObject& go = engine::GameObject::Create("Shed");
        // Kept inactive until maxHealth is set, so the component goes live with the right hit
        // points and position.
        go.SetActive(false);
        go.transform().SetPosition(at);
        auto& d = go.AddComponent<Destructible>();
        d.maxHealth = hp;
        go.SetActive(true);
        return d;
    }
    // One entry per callback, in call order, so repeated hits on one target show up as repeated
    // pointers.
    std::vector<std::pair<IDamageable*, int>> reported;
    SplashDamageHelper::DamageCallback Report() {
        return [this](IDamageable& t, int damage) { reported.emplace_back(&t, damage); };
    }
};

// Both targets have the same layout, mirrored about the centre, so a difference in damage comes
// from the kind of target alone.
TEST_F(SplashDamageHelperTest, AUnitTakesOneHitAndABreakableOnePerCollider) {
    EnemyUnit& tank = MakeEnemy(1000, {1.1f, 0.f, 0.f});
    for (float z : {-0.2f, 0.f, 0.2f}) AddCollider(tank.gameObject(), {0.f, 0.f, z});
    Destructible& wall = MakeDestructible(1000, {-1.1f, 0.f, 0.f});
    for (float z : {-0.2f, 0.f, 0.2f}) AddCollider(wall.gameObject(), {0.f, 0.f, z});

    SplashDamageHelper::ApplySplashDamage({0.f, 0.f, 0.f}, 4.f, kAll, 100, nullptr, nullptr, nullptr,
                                          Report(), 10.f);

    // The nearest collider's surface is 1 from the centre: falloff 0.75. The side ones are at 1.018: 74.55.
    EXPECT_EQ(tank.Health()->CurrentHealth(), 1000 - 75);
    // 74.55 rounds up to 75, so the side colliders cost as much as the middle one.
    EXPECT_EQ(wall.CurrentHealth(), 1000 - 3 * 75);
    int reportsForWall = 0;
    // &wall converts to its IDamageable base for the comparison, and a match adds 1.
    for (const auto& r : reported) reportsForWall += r.first == &wall;
    EXPECT_EQ(reportsForWall, 3);
}

TEST_F(SplashDamageHelperTest, TheDirectHitUnitTakesNoSplashButABreakableDoes) {
    // The hull's surface is 0.9 away, so without the direct-hit exemption the tank would lose 30 *
    // (1 - 0.9 / 3) = 21.
    EnemyUnit& tank = MakeEnemy(100, {1.f, 0.f, 0.f});
    engine::Collider& hull = AddCollider(tank.gameObject(), {0.f, 0.f, 0.f});
    Destructible& barrel = MakeDestructible(100, {-1.f, 0.f, 0.f});
    engine::Collider& barrelCollider = AddCollider(barrel.gameObject(), {0.f, 0.f, 0.f});
    SplashDamageHelper::ApplySplashDamage({}, 3.f, kAll, 30, &hull, nullptr, nullptr, {}, 0.f);
    EXPECT_EQ(tank.Health()->CurrentHealth(), 100);
    SplashDamageHelper::ApplySplashDamage({}, 3.f, kAll, 30, &barrelCollider, nullptr, nullptr, {}, 0.f);
    EXPECT_LT(barrel.CurrentHealth(), 100);
}

struct FalloffCase {
    float distance;  // to the collider's nearest point
    int baseDamage;
    int expected;
};
// At half the radius the factor is 0.5, which produces exact ties. At 3.9 it is 0.025, and 5 *
// 0.025 = 0.125 would round to 0 without the minimum.
constexpr FalloffCase kFalloff[] = {
    {2.f, 5, 2},                  // 2.5 -> 2
    {2.f, 7, 4},                  // 3.5 -> 4
    {3.9f, 5, 1},                 // any positive falloff deals at least 1
    {0.f, 9, 9},  {4.f, 100, 0},  // exactly on the radius: nothing
};

TEST_F(SplashDamageHelperTest, FalloffIsLinearAndRoundsHalvesToEven) {
    for (const auto& c : kFalloff) {
        SCOPED_TRACE(c.distance);
        // The centre is set back by the collider's radius, so the surface lies at c.distance from
        // the blast.
        EnemyUnit& unit = MakeEnemy(100, {c.distance + 0.1f, 0.f, 0.f});
        AddCollider(unit.gameObject(), {0.f, 0.f, 0.f}, 0.1f);
        SplashDamageHelper::ApplySplashDamage({}, 4.f, kAll, c.baseDamage, nullptr, nullptr, nullptr, {},
                                              0.f);
        EXPECT_EQ(100 - unit.Health()->CurrentHealth(), c.expected);
        // Destroyed at once, so the next blast doesn't also meet this unit.
        engine::DestroyImmediate(&unit.gameObject());
    }
}

// The four targets have their surfaces 0.9 from the blast, where 30 becomes 21, so an untouched
// one was left out by a rule and not by range.
TEST_F(SplashDamageHelperTest, InactiveEnemiesSkippedSubtreesAndTheDeadAreHandledApart) {
    EnemyUnit& hidden = MakeEnemy(100, {1.f, 0.f, 0.f});
    AddCollider(hidden.gameObject(), {});
    hidden.gameplayActive = false;
    EnemyUnit& shooter = MakeEnemy(100, {-1.f, 0.f, 0.f});
    AddCollider(shooter.gameObject(), {});
    EnemyUnit& dead = MakeEnemy(1, {0.f, 1.f, 0.f});
    AddCollider(dead.gameObject(), {});
    // Uses up its single point of health before the blast, so a report for it would be a hit on a
    // dead unit.
    dead.Health()->TakeDamage(battle_test::Damage(1));
    Destructible& statue = MakeDestructible(100, {0.f, -1.f, 0.f});
    statue.persistVisualsOnDestroy = true;
    AddCollider(statue.gameObject(), {});
    engine::GameObject& killer = engine::GameObject::Create("Player");

    SplashDamageHelper::ApplySplashDamage({}, 3.f, kAll, 30, nullptr, &shooter.transform(), &killer, Report(),
                                          5.f);
    EXPECT_EQ(hidden.Health()->CurrentHealth(), 100);
    EXPECT_EQ(shooter.Health()->CurrentHealth(), 100);
    EXPECT_LT(statue.CurrentHealth(), 100);  // damaged, but not reported
    EXPECT_TRUE(reported.empty());           // neither the dead unit nor the statue
    EXPECT_FALSE(SplashDamageHelper::CanSplashDamageTarget(hidden.Health()));
    // Null passes this filter, so a true result doesn't prove that there is a target.
    EXPECT_TRUE(SplashDamageHelper::CanSplashDamageTarget(nullptr));
}

// 1 - distance / radius has no value at radius 0 and grows with distance below it, so neither
// radius may reach the falloff.
TEST_F(SplashDamageHelperTest, ARadiusOfZeroDoesNothing) {
    EnemyUnit& unit = MakeEnemy(100);
    AddCollider(unit.gameObject(), {});
    SplashDamageHelper::ApplySplashDamage({}, 0.f, kAll, 30, nullptr, nullptr, nullptr, Report(), 0.f);
    SplashDamageHelper::ApplySplashDamage({}, -1.f, kAll, 30, nullptr, nullptr, nullptr, Report(), 0.f);
    EXPECT_EQ(unit.Health()->CurrentHealth(), 100);
}

}  // namespace
