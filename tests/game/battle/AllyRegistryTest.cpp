/*
 * Follows allies through the registry from Start to death and destruction. Starting adds a unit to
 * the list and to a running maximum, death lowers only the living count, and destruction takes the
 * unit off the list. The registry is static and shared, so the tests count on a clean one at their
 * start, and they step a frame after creating units because nothing is registered earlier.
 */
#include "game/battle/AllyRegistry.h"

#include <gtest/gtest.h>

#include "game/progress/LevelBuffs.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;

namespace {

class AllyRegistryTest : public testing_support::EngineTest {};

TEST_F(AllyRegistryTest, AlliesRegisterOnStartWithTheirBuffedMaximum) {
    // The multiplier has to be set before Start, which applies it: 100 becomes 125 and 40 becomes
    // 50.
    LevelBuffs::SetAllyHealthMultiplier(1.25f);
    AllyUnit& a = MakeAlly(100);
    AllyUnit& b = MakeAlly(40);
    EXPECT_EQ(AllyRegistry::AliveCount(), 0);  // registration waits for Start
    Step();
    EXPECT_EQ(AllyRegistry::AliveCount(), 2);
    EXPECT_EQ(AllyRegistry::TotalMaxHealthEverRegistered(), 125 + 50);
    EXPECT_EQ(a.Health()->CurrentHealth(), 125);
    AllyRegistry::Register(&b);  // twice counts once
    AllyRegistry::Register(nullptr);
    EXPECT_EQ(AllyRegistry::AliveCount(), 2);
    EXPECT_EQ(AllyRegistry::All().size(), 2u);
}

TEST_F(AllyRegistryTest, HealthTotalsCompareTheLivingWithEverythingFielded) {
    AllyUnit& dead = MakeAlly(100);
    AllyUnit& hurt = MakeAlly(100);
    MakeAlly(100);
    Step();
    std::vector<AllyUnit*> died;
    // The handler captures a local by reference, so it must not fire once this test has returned.
    AllyRegistry::OnAllyDied += [&](AllyUnit& ally, engine::GameObject*) { died.push_back(&ally); };
    dead.Health()->TakeDamage(Damage(500));
    hurt.Health()->TakeDamage(Damage(60));
    int current = 0;
    int max = 0;
    AllyRegistry::GetAliveAlliesHealthTotals(current, max);
    // The living hold 40 + 100 = 140, but the maximum still counts the dead one, 3 * 100 = 300.
    EXPECT_EQ(current, 140);
    EXPECT_EQ(max, 300);
    EXPECT_EQ(AllyRegistry::AliveCount(), 2);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0], &dead);

    // A repeated notice of the same death, or one for a living ally, changes no count.
    AllyRegistry::NotifyAllyDied(&dead);
    AllyRegistry::NotifyAllyDied(&hurt);
    EXPECT_EQ(AllyRegistry::AliveCount(), 2);

    // The dead stay listed (and in the maximum) until destroyed.
    engine::DestroyImmediate(&dead.gameObject());
    AllyRegistry::GetAliveAlliesHealthTotals(current, max);
    EXPECT_EQ(AllyRegistry::All().size(), 2u);
    // The maximum sums everything ever registered, so removing a unit from the list does not lower
    // it.
    EXPECT_EQ(max, 300);
    // The death already lowered this count, so destroying the body must not lower it again.
    EXPECT_EQ(AllyRegistry::AliveCount(), 2);
}

TEST_F(AllyRegistryTest, DestroyingALivingAllyLeavesTheCountAndTheLastOneResetsTotals) {
    AllyUnit& a = MakeAlly(100);
    AllyUnit& b = MakeAlly(80);
    Step();
    engine::DestroyImmediate(&a.gameObject());
    EXPECT_EQ(AllyRegistry::AliveCount(), 1);
    EXPECT_EQ(AllyRegistry::TotalMaxHealthEverRegistered(), 180);
    // This destruction is deferred, so the step is needed before the registry is empty and the
    // total returns to zero.
    engine::Destroy(&b.gameObject());
    Step();
    EXPECT_EQ(AllyRegistry::AliveCount(), 0);
    EXPECT_EQ(AllyRegistry::TotalMaxHealthEverRegistered(), 0);
    EXPECT_TRUE(AllyRegistry::All().empty());
}

TEST_F(AllyRegistryTest, NearestAliveSkipsTheDeadAndPrefersTheEarlierOnATie) {
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, 0.f}), nullptr);
    AllyUnit& nearest = MakeAlly(100, {0.f, 0.f, 1.f});
    AllyUnit& left = MakeAlly(100, {-5.f, 0.f, 0.f});
    AllyUnit& right = MakeAlly(100, {5.f, 0.f, 0.f});
    Step();
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, 0.f}), &nearest);
    nearest.Health()->TakeDamage(Damage(100));
    // Both remaining allies are 5 away, and the left one registered first.
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, 0.f}), &left);
    EXPECT_EQ(AllyRegistry::GetNearestAlive({4.f, 0.f, 0.f}), &right);

    // The aim point, not the unit's origin, decides.
    engine::GameObject& chest = engine::GameObject::Create("Chest", &right.transform());
    // The aim point sits exactly on the query position below. Measured from their origins, left
    // and right would tie at the square root of 26 and the left one would win.
    chest.transform().SetPosition({0.f, 0.f, -1.f});
    right.aimPoint = &chest.transform();
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, -1.f}), &right);
    left.Health()->TakeDamage(Damage(100));
    right.Health()->TakeDamage(Damage(100));
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, 0.f}), nullptr);
}

TEST_F(AllyRegistryTest, AUnitWithoutHealthGetsOne) {
    engine::GameObject& go = engine::GameObject::Create("Bare");
    AllyUnit& ally = go.AddComponent<AllyUnit>();
    // No step has run, so the health component is there as soon as the unit is added, before
    // Start.
    ASSERT_NE(ally.Health(), nullptr);
    EXPECT_EQ(ally.Health()->MaxHealth(), 100);
    EXPECT_TRUE(ally.IsAlive());
}

}  // namespace
