/*
 * Fires projectiles at walls and enemies and checks the sweep, the damage, the reported events and
 * the removal. A shot is configured, then initialized with a direction, and from then on moves as
 * frames are stepped; a hit, a resolve request, its lifetime or its own death ends the flight. The
 * fixture listens to the combat events and counts effects built, so a test can tell which
 * reactions a hit caused. Removal starts at once, but the object itself goes at the end of the
 * frame, or later when it has a trail to fade.
 */
#include "game/battle/Projectile.h"

#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TrailRenderer.h"
#include "game/battle/EffectPool.h"
#include "game/events/CombatEvents.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

// At the bullet's speed of 50 this makes a step of exactly 1 m per frame, which the distances in
// the tests rely on.
constexpr double kDt = 0.02;

class ProjectileTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        subs.push_back(CombatEvents::Subscribe<CameraShakeRequestedEvent>(
            [this](const CameraShakeRequestedEvent& e) { shakes.push_back(e.ShakeId); }));
        subs.push_back(CombatEvents::Subscribe<PlayerWeaponImpactEvent>(
            [this](const PlayerWeaponImpactEvent&) { ++impacts; }));
        subs.push_back(CombatEvents::Subscribe<PlayerEnemyDestroyedEvent>(
            [this](const PlayerEnemyDestroyedEvent& e) { destroyed.push_back(e.DestroyedType); }));
        effect->name = "Spark";
        // Counts builds, not plays: an effect reused from the pool would not raise it.
        effect->build = engine::ObjectTemplate("Effect", [this](engine::GameObject&) { ++effectsBuilt; });
        bullet.projectileSpeed = 50.f;
        bullet.hitRadius = 0.1f;
        bullet.damage = 30;
        rocket.damage = 40;
        rocket.enableSplash = true;
        rocket.splashRadius = 5.f;
    }
    // A projectile object at `at`, configured from `config` and flying along `direction`.
    Projectile& Fire(const WeaponConfigBase& config, const engine::Vec3& at, const engine::Vec3& direction,
                     bool withTrail = false) {
        // The order matters: the effect and trail are in place before the object is enabled, and
        // the config is applied before Initialize starts the flight. The config is passed by
        // pointer to a fixture member, so tests set its values before calling this.
        engine::GameObject& go = engine::GameObject::Create("Shot");
        go.SetActive(false);
        go.transform().SetPosition(at);
        auto& p = go.AddComponent<Projectile>();
        p.hitEffectTemplate = effect;
        if (withTrail) go.AddComponent<engine::render::TrailRenderer>().time = 0.5f;
        go.SetActive(true);
        p.ApplyWeaponConfig(&config);
        p.Initialize(direction);
        return p;
    }
    // The box is 0.1 thick, so the face toward the muzzle lies 0.05 in front of the given
    // position.
    static engine::Collider& Wall(const engine::Vec3& at) {
        engine::GameObject& go = engine::GameObject::Create("Wall");
        go.transform().SetPosition(at);
        auto& c = go.AddComponent<engine::BoxCollider>();
        c.size = engine::Vec3(10.f, 10.f, 0.1f);
        return c;
    }
    // The sphere's radius is 0.5, so a bullet flying at a target at z 3 meets its surface at 2.5,
    // in the third frame.
    static EnemyUnit& Target(int hp, const engine::Vec3& at, EnemyType type = EnemyType::Vehicle) {
        EnemyUnit& e = battle_test::MakeEnemy(hp, at);
        e.enemyType = type;
        e.gameObject().AddComponent<engine::SphereCollider>().radius = 0.5f;
        return e;
    }
    std::vector<std::shared_ptr<IDisposable>> subs;
    std::vector<std::string> shakes;
    int impacts = 0;
    std::vector<EnemyDestroyedAudioType> destroyed;
    std::shared_ptr<EffectTemplate> effect = std::make_shared<EffectTemplate>();
    int effectsBuilt = 0;
    BulletWeaponConfig bullet;
    RocketWeaponConfig rocket;
};

// A wall distance and the frame in which the sweep must reach it.
struct SweepCase {
    float wallAhead;  // the wall's face, ahead of the muzzle
    int framesToHit;
};
constexpr SweepCase kSweeps[] = {{1.05f, 1}, {1.15f, 2}, {2.05f, 2}, {2.15f, 3}};

TEST_F(ProjectileTest, ABulletSweepsItsStepPlusTheHitRadiusAndMovesItsStep) {
    for (const auto& c : kSweeps) {
        SCOPED_TRACE(c.wallAhead);
        engine::Collider& wall = Wall({0.f, 0.f, c.wallAhead + 0.05f});
        // Weak: without a trail the projectile's object goes at the end of its hit frame.
        const engine::Ref<Projectile> p(&Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}));
        int frames = 0;
        // The reference is tested before each use because the object may vanish during a step. The
        // limit of 10 ends the loop if nothing is hit.
        while (p && !p->RemovalStarted() && frames < 10) {
            Step(1, kDt);
            ++frames;
            if (p && !p->RemovalStarted()) {
                // The radius extends only the sweep, not the movement: after n frames without a
                // hit the bullet stands at n metres.
                EXPECT_NEAR(p->transform().position().z, static_cast<float>(frames), 1e-4f);
            }
        }
        EXPECT_EQ(frames, c.framesToHit);
        // Removed at once, as this wall would otherwise stand in the path of the next row's
        // bullet.
        engine::DestroyImmediate(&wall.gameObject());
        Step(1, kDt);
    }
}

TEST_F(ProjectileTest, AKillReportsTheKillAndANonKillReportsTheImpact) {
    // The soldier has exactly the bullet's 30 damage as health and dies; the tank drops from 100
    // to 70. The two lanes are 5 m apart, so the shots cannot meet each other's target.
    EnemyUnit& soldier = Target(30, {0.f, 0.f, 3.f}, EnemyType::Infantry);
    EnemyUnit& tank = Target(100, {5.f, 0.f, 3.f});
    std::vector<std::pair<int, bool>> reports;
    Projectile& first = Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    first.OnDealDamage += [&](int d, bool k) { reports.emplace_back(d, k); };
    Projectile& second = Fire(bullet, {5.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    second.OnDealDamage += [&](int d, bool k) { reports.emplace_back(d, k); };
    Step(5, kDt);
    EXPECT_TRUE(soldier.Health()->IsDestroyed());
    EXPECT_EQ(tank.Health()->CurrentHealth(), 70);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(30, true));
    EXPECT_EQ(reports[1], std::make_pair(30, false));
    // A kill raises the destroyed event in place of the impact event, so two hits give one of
    // each. The shake and the effect come with both.
    EXPECT_EQ(destroyed, std::vector<EnemyDestroyedAudioType>{EnemyDestroyedAudioType::Infantry});
    EXPECT_EQ(impacts, 1);
    EXPECT_EQ(shakes, (std::vector<std::string>{"projectile.bullet.impact", "projectile.bullet.impact"}));
    EXPECT_EQ(effectsBuilt, 2);

    // A second bullet into the dead soldier: no damage report, an impact.
    Projectile& third = Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    third.OnDealDamage += [&](int d, bool k) { reports.emplace_back(d, k); };
    Step(5, kDt);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(impacts, 2);
}

TEST_F(ProjectileTest, AnInactiveEnemyTakesNothingYetTheHitStillPlaysOut) {
    EnemyUnit& hidden = Target(100, {0.f, 0.f, 3.f});
    // Hidden from gameplay but still solid: the bullet ends here with its shake, effect and
    // impact, and the health stays at 100.
    hidden.gameplayActive = false;
    Projectile& p = Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    Step(5, kDt);
    EXPECT_EQ(hidden.Health()->CurrentHealth(), 100);
    EXPECT_EQ(shakes.size(), 1u);
    EXPECT_EQ(effectsBuilt, 1);
    EXPECT_EQ(impacts, 1);
    (void)p;
}

TEST_F(ProjectileTest, ADirectRocketHitDamagesItsTargetOnceAndSplashesTheRest) {
    rocket.projectileSpeed = 50.f;
    EnemyUnit& hit = Target(100, {0.f, 0.f, 3.f});
    EnemyUnit& near = Target(100, {2.f, 0.f, 3.f});
    std::vector<std::pair<int, bool>> reports;
    Projectile& p = Fire(rocket, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    p.OnDealDamage += [&](int d, bool k) { reports.emplace_back(d, k); };
    EXPECT_EQ(p.ShotEventId(), PlayerShotEventId::RocketShot);
    Step(5, kDt);
    // 100 - 40 = 60 shows that the directly hit enemy is left out of the splash. The neighbour, 2
    // m away within the 5 m radius, loses less than the full 40. Each of the two gives one damage
    // report.
    EXPECT_EQ(hit.Health()->CurrentHealth(), 60);
    EXPECT_LT(near.Health()->CurrentHealth(), 100);
    EXPECT_GT(near.Health()->CurrentHealth(), 60);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ProjectileTest, ARocketReachingAnEmptyTargetPointBurstsInTheAir) {
    EnemyUnit& below = Target(100, {0.f, -3.f, 10.f});
    Projectile& p = Fire(rocket, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    // Resolves within the call, without a frame. Nothing is at the point itself, so there is no
    // shake, but the enemy 3 m below is within the splash radius of 5.
    p.RequestResolveHitAtTarget({0.f, 0.f, 10.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    EXPECT_TRUE(p.RemovalStarted());
    EXPECT_LT(below.Health()->CurrentHealth(), 100);  // splash
    EXPECT_EQ(effectsBuilt, 1);
    EXPECT_TRUE(shakes.empty());
    EXPECT_EQ(impacts, 1);
    p.RequestResolveHitAtTarget({0.f, 0.f, 10.f}, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});  // once only
    EXPECT_EQ(impacts, 1);
}

TEST_F(ProjectileTest, LifetimeEndsTheFlightAndPlayerShotsCountUntilTheirTrailIsGone) {
    // Set before firing. The zero lifetime is raised to 0.01 s, so the shot is still flying after
    // 0.005 s and has ended by 0.015 s.
    bullet.projectileLifetime = 0.f;  // 0.01 s at least
    bullet.projectileSpeed = 1.f;
    Projectile& p = Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, /*withTrail=*/true);
    PlayerProjectileRegistry::Register(&p);
    // Registering the same shot twice must count once, or the count would not return to zero when
    // it is gone.
    PlayerProjectileRegistry::Register(&p);
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 1);
    Step(1, 0.005);
    EXPECT_FALSE(p.RemovalStarted());
    Step(2, 0.005);
    EXPECT_TRUE(p.RemovalStarted());
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 1);  // waits for its trail
    // 30 * 0.02 = 0.6 s, longer than the trail's 0.5 s.
    Step(30, kDt);
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 0);

    Projectile& plain = Fire(bullet, {0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    PlayerProjectileRegistry::Register(&plain);
    Step(3, kDt);
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 0);  // no trail: gone at once
    // An extra notice at zero must not push the count below zero.
    PlayerProjectileRegistry::NotifyDestroyed();
    EXPECT_EQ(PlayerProjectileRegistry::ActiveCount(), 0);
}

struct MultiplierCase {
    int damage;
    float multiplier;
    int expected;
};
// 12.5 goes to 12 and 13.5 to 14, both to the even neighbour; rounding halves up would give 13 for
// the first. 1.5 becomes 2. A multiplier of 0 leaves the damage unchanged.
constexpr MultiplierCase kMultipliers[] = {
    {10, 1.25f, 12}, {10, 1.35f, 14}, {10, 1.f, 10}, {10, 0.f, 10}, {3, 0.5f, 2}};

TEST_F(ProjectileTest, DamageMultiplierRoundsHalvesToEven) {
    for (const auto& c : kMultipliers) {
        SCOPED_TRACE(c.multiplier);
        bullet.damage = c.damage;
        // A fresh projectile for each row, so the multipliers do not build on one another.
        Projectile& p = Fire(bullet, {}, {0.f, 0.f, 1.f});
        p.ApplyDamageMultiplier(c.multiplier);
        EXPECT_EQ(p.Damage(), c.expected);
    }
}

// An enemy missile the player can shoot down: its death plays the interception and removes it there.
TEST_F(ProjectileTest, AProjectileWithHealthIsShotDownWhereItWasHit) {
    engine::GameObject& go = engine::GameObject::Create("Missile");
    go.SetActive(false);
    go.AddComponent<Health>().maxHealth = 20;
    auto& missile = go.AddComponent<Projectile>();
    auto& handler = go.AddComponent<ProjectileDeathHandler>();
    handler.deathEffectTemplate = effect;
    go.SetActive(true);
    missile.ApplyWeaponConfig(&bullet);
    missile.Initialize({0.f, 0.f, 1.f});
    DamageInfo hit;
    // More than the 20 health, so this one hit kills. The handler reacts inside TakeDamage, which
    // is why the effect and the removal can be checked without a step.
    hit.damage = 25;
    hit.hitPoint = {0.f, 5.f, 0.f};
    go.GetComponent<Health>()->TakeDamage(hit);
    EXPECT_EQ(effectsBuilt, 1);
    EXPECT_TRUE(missile.RemovalStarted());
    // A weak reference, which turns false once the object is gone.
    const engine::Ref<engine::GameObject> alive(&go);
    Step(1, kDt);
    EXPECT_FALSE(alive);  // no trail: gone at the end of the frame
}

}  // namespace
