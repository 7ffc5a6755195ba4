/*
 * Checks how BattlePrefill turns fire rates, salvos and lifetimes into pool sizes, and that Apply
 * builds exactly that many instances ahead of time. Shots come from TemplateLibrary pools and hit
 * effects from EffectPool. The fixture's two builders count their runs, which tells a newly made
 * instance from a reused one. A plan is filled with AddWeapon and AddEffect first, and Apply then
 * creates the instances.
 */
#include "game/battle/BattlePrefill.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "game/battle/EffectPool.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

class BattlePrefillTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        spark->name = "Spark";
        spark->build = engine::ObjectTemplate("Spark", [this](engine::GameObject& root) {
            ++sparksBuilt;
            auto& particles = root.AddComponent<engine::ParticleSystem>();
            particles.main.startLifetime = engine::FloatRange(0.5f);
            particles.emission.rateOverTime = 40.f;  // 1 + 40 x 0.5 = 21 alive at most
        });
        TemplateLibrary::Register("PrefillShot", [this](engine::GameObject& root) {
            ++shotsBuilt;
            // Ties the effect to the shot, which is how a plan that is given only the weapon
            // arrives at the number of hit effects.
            root.AddComponent<Projectile>().hitEffectTemplate = spark;
        });
        gun.projectileTemplate = "PrefillShot";
        gun.fireRate = 10.f;
        gun.projectileLifetime = 2.f;
    }
    void TearDown() override {
        // The builder registered in SetUp captures this fixture, so it is replaced by an empty one
        // before the fixture goes away.
        TemplateLibrary::Register(engine::ObjectTemplate("PrefillShot", nullptr));
        EngineTest::TearDown();
    }

    std::shared_ptr<EffectTemplate> spark = std::make_shared<EffectTemplate>();
    BulletWeaponConfig gun;
    int sparksBuilt = 0;
    int shotsBuilt = 0;
};

// Shots in the air at once: rate x lifetime plus one volley; hits out at once: rate x the hit effect's 5 s
// plus one volley.
struct PlanCase {
    const char* what;
    float interval;
    int salvo;
    int shooters;
    int shots;
    int hits;
};
// First row: 10 x 2 + 1 = 21 shots and 10 x 5 + 1 = 51 hits. Second row: 2 x 6 every 4 s is 3 a
// second, so 3 x 2 + 12 = 18 and 3 x 5 + 12 = 27. A salvo of zero plans nothing, and the last row,
// at 400 shots a second, is cut to the cap.
constexpr PlanCase kPlans[] = {
    {"a gun at 10 shots a second", 0.1f, 1, 1, 21, 51},
    {"two launchers, a salvo of 6 every 4 s", 4.f, 6, 2, 18, 27},
    {"a salvo of nothing", 1.f, 0, 1, 0, 0},
    {"a fire rate no pool should follow", 0.01f, 1, 4, BattlePrefill::MaxPerPool, BattlePrefill::MaxPerPool},
};

TEST_F(BattlePrefillTest, PlansShotsAndHitsFromFireRatesSalvosAndLifetimes) {
    for (const PlanCase& c : kPlans) {
        SCOPED_TRACE(c.what);
        BattlePrefill plan;
        // The interval passed here decides the rate, so the gun's own fire rate plays no part in
        // these cases.
        plan.AddWeapon(&gun, c.interval, c.salvo, c.shooters);
        EXPECT_EQ(plan.ShotsFor("PrefillShot"), c.shots);
        plan.Apply();
        EXPECT_EQ(plan.EffectsFor(spark), c.hits);
        // Both pools are emptied so that the next case does not find this one's instances.
        TemplateLibrary::ResetPools();
        EffectPool::ResetStatics();
    }
    // Null weapons, a weapon without a projectile and null effects must be skipped without
    // building anything.
    const int builtBefore = shotsBuilt + sparksBuilt;
    BattlePrefill none;
    none.AddWeapon(nullptr, 1.f);
    BulletWeaponConfig cannotFire;  // no projectile template
    none.AddWeapon(&cannotFire, 1.f);
    none.AddEffect(nullptr, 3);
    none.Apply();
    EXPECT_EQ(none.ShotsFor(""), 0);
    EXPECT_EQ(shotsBuilt + sparksBuilt, builtBefore);
}

TEST_F(BattlePrefillTest, ApplyParksTheShotsAndTheirHitEffectsReadyToDrawWithoutARandomDraw) {
    BattlePrefill plan;
    plan.AddWeapon(&gun, gun.FireInterval());
    plan.AddEffect(spark, 4);  // a few more, as a unit's death would add

    engine::Random::InitState(7);
    plan.Apply();
    // Takes the first number after Apply. It equals the first number of a freshly seeded engine
    // only if Apply drew none.
    const std::uint32_t afterApply = engine::Random::Engine()();
    engine::Random::InitState(7);
    EXPECT_EQ(afterApply, engine::Random::Engine()()) << "the replay's random sequence moved";

    engine::ObjectPool* shots = TemplateLibrary::PoolOf("PrefillShot");
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(shots->ParkedCount(), 21);
    EXPECT_EQ(shotsBuilt, 21);
    // 51 for the gun's hits and the 4 added by hand: requests for one effect add up.
    EXPECT_EQ(EffectPool::IdleCount(spark.get()), 51 + 4);
    EXPECT_EQ(sparksBuilt, 55);

    // Applying again tops the pools up to the same peaks: nothing more is made.
    plan.Apply();
    EXPECT_EQ(shotsBuilt, 21);
    EXPECT_EQ(sparksBuilt, 55);
    EXPECT_EQ(plan.EffectsFor(spark), 51 + 4);

    // A spawn takes a parked instance whose particles already have their renderer and their buffers.
    engine::GameObject* hit = EffectPool::Spawn(spark, {}, m::Identity(), 0.1f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(sparksBuilt, 55);
    EXPECT_NE(hit->GetComponent<engine::ParticleSystemRenderer>(), nullptr);
    // 0.06 s, still inside the 0.1 s the effect lives; at 40 particles a second that is enough for
    // at least one.
    Step(3, 0.02);
    EXPECT_GT(hit->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
}

TEST_F(BattlePrefillTest, APrewarmedEffectKeepsAsManyIdleAsItsPrewarmAskedFor) {
    EffectPool::Prewarm(spark, 40);
    std::vector<engine::GameObject*> live;
    for (int i = 0; i < 40; ++i) live.push_back(EffectPool::Spawn(spark, {}, m::Identity(), 0.05f));
    // All 40 spawns were served from the prewarmed stock, none by a new build.
    EXPECT_EQ(sparksBuilt, 40);
    // 0.2 s, well past the 0.05 s each effect lives.
    Step(10, 0.02);  // all return
    // Past the usual 32, none is destroyed: the next 40 are reused, not made again.
    EXPECT_EQ(EffectPool::IdleCount(spark.get()), 40);
    for (int i = 0; i < 40; ++i) (void)EffectPool::Spawn(spark, {}, m::Identity(), 0.05f);
    EXPECT_EQ(sparksBuilt, 40);
}

}  // namespace
