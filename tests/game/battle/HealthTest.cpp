/*
 * Pins down the arithmetic and the events of the health component with tables of cases. Each row
 * gets a new unit that starts full, applies one operation and compares current and maximum health.
 * Damage may end in a single death event, scaling changes the maximum and refills, and a start
 * fraction changes the current value alone. Invalid factors are expected to leave the unit
 * untouched.
 */
#include "game/battle/Health.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class HealthTest : public testing_support::EngineTest {
protected:
    // Current health starts at the maximum when the component wakes, so the maximum has to be
    // written before the object is activated.
    Health& MakeHealth(int maxHealth) {
        engine::GameObject& go = engine::GameObject::Create("Unit");
        // Authored before it wakes, as a scene builder does.
        go.SetActive(false);
        Health& h = go.AddComponent<Health>();
        h.maxHealth = maxHealth;
        go.SetActive(true);
        return h;
    }
};

// The hit point is a fixed, non-zero value, so a death handler can prove that it received the
// point of this hit.
DamageInfo Hit(int damage) {
    DamageInfo hit;
    hit.damage = damage;
    hit.hitPoint = {1.f, 2.f, 3.f};
    return hit;
}

struct DamageCase {
    int maxHealth;
    int damage;
    int expectedHealth;
    bool expectedDead;
};
// Negative damage is not capped by the maximum: 100 - -20 gives 120. The largest int is taken from
// 5 without overflow, since 5 - 2147483647 still fits in an int.
constexpr DamageCase kDamageCases[] = {
    {100, 0, 100, false},  // no damage, above 0: nothing
    {0, 0, 0, true},       // standing at 0 and not yet destroyed: a hit of 0 kills
    {100, 30, 70, false},
    {100, 100, 0, true},
    {100, 250, 0, true},     // overkill stops at 0
    {100, -20, 120, false},  // negative damage is taken as authored; it heals
    {5, std::numeric_limits<int>::max(), 0, true},
};

TEST_F(HealthTest, TakesDamageDownToZeroAndDiesOnceAtZero) {
    for (const auto& c : kDamageCases) {
        SCOPED_TRACE(testing::Message() << c.maxHealth << " - " << c.damage);
        Health& h = MakeHealth(c.maxHealth);
        int deaths = 0;
        // Starts at the origin, which differs from the hit point, so a match can only come from
        // the event.
        engine::Vec3 deathPoint{0.f};
        h.OnDeath += [&](const engine::Vec3& p, engine::GameObject*) {
            ++deaths;
            deathPoint = p;
        };
        h.TakeDamage(Hit(c.damage));
        EXPECT_EQ(h.CurrentHealth(), c.expectedHealth);
        EXPECT_EQ(h.IsDestroyed(), c.expectedDead);
        EXPECT_EQ(deaths, c.expectedDead ? 1 : 0);
        if (c.expectedDead) {
            EXPECT_EQ(deathPoint, engine::Vec3(1.f, 2.f, 3.f));
        }
    }
}

TEST_F(HealthTest, HitsAfterDeathAreIgnoredAndTheKillerIsReported) {
    Health& h = MakeHealth(50);
    engine::GameObject& killer = engine::GameObject::Create("Tank");
    std::vector<engine::GameObject*> killers;
    h.OnDeath += [&](const engine::Vec3&, engine::GameObject* source) { killers.push_back(source); };
    DamageInfo hit = Hit(80);
    hit.damageSource = &killer;
    // 50 - 80 stops at 0 and reports the killer. The two later hits carry no source and would add
    // a second entry if death were raised again.
    h.TakeDamage(hit);
    h.TakeDamage(Hit(10));
    h.TakeDamage(Hit(-100));  // no resurrection either
    ASSERT_EQ(killers.size(), 1u);
    EXPECT_EQ(killers[0], &killer);
    EXPECT_EQ(h.CurrentHealth(), 0);
}

struct ScaleCase {
    int maxHealth;
    float multiplier;
    int expectedMax;
    int expectedCurrent;
};
// An expected current of 60 means the call did nothing, as the unit was first hit for 40. A valid
// factor refills: 100 x 1.25 takes it from 60 to 125.
constexpr ScaleCase kScaleCases[] = {
    {100, 1.25f, 125, 125}, {3, 0.5f, 2, 2},             // 1.5 rounds to the even 2
    {5, 0.5f, 2, 2},                                     // 2.5 rounds to the even 2
    {3, 0.1f, 1, 1},                                     // never below 1
    {100, 1.f, 100, 60},    {100, 1.0000001f, 100, 60},  // approximately 1: untouched
    {100, 0.f, 100, 60},    {100, -2.f, 100, 60},
};

TEST_F(HealthTest, ScaleMaxHealthRoundsHalvesToEvenAndRefills) {
    for (const auto& c : kScaleCases) {
        SCOPED_TRACE(testing::Message() << c.maxHealth << " x " << c.multiplier);
        Health& h = MakeHealth(c.maxHealth);
        if (c.maxHealth == 100) h.TakeDamage(Hit(40));  // shows whether the call refilled
        h.ScaleMaxHealth(c.multiplier);
        EXPECT_EQ(h.MaxHealth(), c.expectedMax);
        EXPECT_EQ(h.CurrentHealth(), c.expectedCurrent);
    }
}

struct FractionCase {
    int maxHealth;
    float fraction;
    int expectedCurrent;
};
// Fractions of 0 and of 1 or more leave the unit full. Between them the result is at least 1: 100
// x 0.001 is 0.1 and gives 1. 5 x 0.5 is 2.5 and gives 2.
constexpr FractionCase kFractionCases[] = {
    {100, 0.75f, 75}, {1, 0.75f, 1},    {100, 0.f, 100}, {100, 1.f, 100},
    {100, 1.5f, 100}, {100, 0.001f, 1}, {5, 0.5f, 2},
};

TEST_F(HealthTest, StartHealthFractionLowersOnlyTheCurrentValue) {
    for (const auto& c : kFractionCases) {
        SCOPED_TRACE(testing::Message() << c.maxHealth << " x " << c.fraction);
        Health& h = MakeHealth(c.maxHealth);
        h.SetStartHealthFraction(c.fraction);
        EXPECT_EQ(h.CurrentHealth(), c.expectedCurrent);
        EXPECT_EQ(h.MaxHealth(), c.maxHealth);
    }
}

}  // namespace
