#include "game/battle/EnemyShooters.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/EffectPool.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "scenes/mission/BattleTemplates.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;
namespace m = engine::math;

namespace {

constexpr double kDt = 0.05;

// Every shot made: slow and long-lived, so each stays in flight (and out of its pool) for the whole test.
std::vector<engine::Ref<engine::GameObject>> g_shots;
void BuildTestShot(engine::GameObject& root) {
    root.AddComponent<Projectile>();
    g_shots.emplace_back(&root);
}

class EnemyShootersTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_shots.clear();
        TemplateLibrary::Register("EnemyTestShot", &BuildTestShot);
        auto w = std::make_shared<BulletWeaponConfig>();
        w->projectileTemplate = "EnemyTestShot";
        w->projectileSpeed = 0.01f;
        w->projectileLifetime = 1000.f;
        weapon = w;
        flash->name = "Flash";
        flash->build = engine::ObjectTemplate("Flash", [this](engine::GameObject&) { ++flashesBuilt; });
    }
    void TearDown() override {
        g_shots.clear();
        EngineTest::TearDown();
    }
    static void Advance(double seconds) { Step(static_cast<int>(std::lround(seconds / kDt)), kDt); }
    static int Shots() { return static_cast<int>(g_shots.size()); }
    // The flight direction of the last shot.
    static engine::Vec3 LastShotForward() { return g_shots.back().Get()->transform().forward(); }
    static void Kill(AllyUnit& ally) { ally.Health()->TakeDamage(Damage(1000)); }

    // A tank at the origin: hull with Health, the cannon on the hull, the turret a child at (0, 1, 0) facing
    // +Z, the fire point on the turret 2 m ahead (positions are world positions).
    TankEnemyShooter& MakeTank(float interval = 1.f, float speed = 90.f) {
        engine::GameObject& hull = engine::GameObject::Create("Tank");
        hull.SetActive(false);
        hull.AddComponent<Health>().maxHealth = 100;
        engine::GameObject& turret = engine::GameObject::Create("Turret", &hull.transform());
        turret.transform().SetPosition({0.f, 1.f, 0.f});
        engine::GameObject& muzzle = engine::GameObject::Create("Muzzle", &turret.transform());
        muzzle.transform().SetPosition({0.f, 1.f, 2.f});
        auto& tank = hull.AddComponent<TankEnemyShooter>();
        tank.turret = &turret.transform();
        tank.firePoint = &muzzle.transform();
        tank.weaponConfig = weapon;
        tank.fireInterval = interval;
        tank.turretRotationSpeed = speed;
        tank.muzzleFlashTemplate = flash;
        hull.SetActive(true);
        return tank;
    }
    static engine::Vec3 TurretForward(const TankEnemyShooter& tank) { return tank.turret.Get()->forward(); }

    std::shared_ptr<const WeaponConfigBase> weapon;
    std::shared_ptr<EffectTemplate> flash = std::make_shared<EffectTemplate>();
    int flashesBuilt = 0;
};

TEST_F(EnemyShootersTest, TankTurnsTowardTheNearestLivingAllyAndFiresAtItsInterval) {
    AllyUnit& near = MakeAlly(100, {10.f, 1.f, 0.f}, "Near");  // a quarter turn to the right
    MakeAlly(100, {0.f, 1.f, -30.f}, "Far");
    TankEnemyShooter& tank = MakeTank();
    Step();

    tank.OnTimelineSignal("activate");  // another key
    Advance(1.0);
    EXPECT_FALSE(tank.IsShootingActive());
    EXPECT_EQ(Shots(), 0);

    tank.OnTimelineSignal("shoot");
    EXPECT_EQ(tank.PendingTarget(), &near);
    EXPECT_EQ(Shots(), 0);  // aims first
    // 90 degrees at 4.5 a frame: the shot comes once the turret is within 3 degrees.
    Step(18, kDt);
    EXPECT_EQ(Shots(), 0);
    EXPECT_GT(m::Angle(TurretForward(tank), m::kRight), 3.f);
    Step(2, kDt);
    ASSERT_EQ(Shots(), 1);
    EXPECT_EQ(flashesBuilt, 1);
    EXPECT_EQ(tank.PendingTarget(), nullptr);
    EXPECT_NEAR(TurretForward(tank).y, 0.f, 1e-5f);  // yaw only
    // From the muzzle, swung round with the turret to about (2, 1, 0), straight at the ally's aim point.
    EXPECT_LT(m::Angle(LastShotForward(), m::kRight), 0.01f);
    const double firstShot = tank.LastFireTime();

    // The next shot: the interval, then a frame to confirm the aim.
    Advance(0.9);
    EXPECT_EQ(Shots(), 1);
    Advance(0.2);
    EXPECT_EQ(Shots(), 2);
    EXPECT_NEAR(tank.LastFireTime() - firstShot, 1.0 + kDt, 1e-6);
    Advance(3.2);
    EXPECT_EQ(Shots(), 5);  // one each 1.05 s
}

TEST_F(EnemyShootersTest, TankSwitchesTargetWhenItsAllyDiesAndStopsWithItsOwnDeath) {
    AllyUnit& near = MakeAlly(100, {0.f, 1.f, 10.f}, "Near");  // dead ahead
    AllyUnit& far = MakeAlly(100, {0.f, 1.f, -30.f}, "Far");   // behind
    TankEnemyShooter& tank = MakeTank(1.f, 90.f);
    Step();
    tank.OnTimelineSignal("shoot");
    Step();
    ASSERT_EQ(Shots(), 1);

    // Picked after the interval, the far ally behind; it dies while the turret turns: no shot at it.
    Kill(near);
    Advance(1.0);
    EXPECT_EQ(tank.PendingTarget(), &far);
    Advance(0.5);
    Kill(far);
    EXPECT_EQ(tank.PendingTarget(), &far);
    Step();
    EXPECT_EQ(tank.PendingTarget(), nullptr);
    EXPECT_EQ(Shots(), 1);

    // A new ally to the left: the turret turns back round and fires at it.
    AllyUnit& left = MakeAlly(100, {-20.f, 1.f, 0.f}, "Left");
    for (int i = 0; i < 100 && Shots() < 2; ++i) Step(1, kDt);
    ASSERT_EQ(Shots(), 2);
    EXPECT_LT(m::Angle(TurretForward(tank), -m::kRight), 3.f);
    EXPECT_EQ(AllyRegistry::GetNearestAlive({0.f, 0.f, 0.f}), &left);

    // Its own death ends the cycle; signals no longer start it.
    tank.GetInstigatorRoot().GetComponent<Health>()->TakeDamage(Damage(1000));
    EXPECT_FALSE(tank.IsShootingActive());
    EXPECT_EQ(tank.PendingTarget(), nullptr);
    tank.OnTimelineSignal("shoot");
    tank.OnTimelineSignalWithAlly(&left);
    Advance(5.0);
    EXPECT_FALSE(tank.IsShootingActive());
    EXPECT_EQ(Shots(), 2);
}

TEST_F(EnemyShootersTest, TankAttemptOnTopOfItsTargetFiresNothingButRestartsTheInterval) {
    TankEnemyShooter& tank = MakeTank(1.f, 0.f);      // no turning: always aligned
    AllyUnit& ally = MakeAlly(100, {0.f, 1.f, 2.f});  // on the muzzle
    Step();
    tank.OnTimelineSignalWithAlly(&ally);
    EXPECT_EQ(tank.PendingTarget(), &ally);
    Step();
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(flashesBuilt, 0);
    EXPECT_NEAR(tank.LastFireTime(), engine::Time::GameTime(), 1e-9);
}

TEST_F(EnemyShootersTest, SoldierTurnsItsBodyHoldsTheRotationAndFiresEachInterval) {
    AllyUnit& ally = MakeAlly(100, {0.f, 1.f, -10.f});  // behind the soldier
    engine::GameObject& go = engine::GameObject::Create("Soldier");
    go.SetActive(false);
    go.transform().SetPosition({0.f, 0.f, 0.f});
    go.AddComponent<Health>().maxHealth = 20;
    auto& soldier = go.AddComponent<SoldierEnemyShooter>();
    soldier.weaponConfig = weapon;
    soldier.muzzleFlashTemplate = flash;
    soldier.muzzleFlashLifetime = 0.2f;
    go.SetActive(true);
    Step();
    EXPECT_FALSE(soldier.IsControllingRotation());

    soldier.OnTimelineSignal("shoot");
    EXPECT_TRUE(soldier.IsControllingRotation());
    // 180 degrees at 180 a second (9 a frame), the shot within 5 of the aim.
    Step(19, kDt);
    EXPECT_EQ(Shots(), 0);
    Step(1, kDt);
    ASSERT_EQ(Shots(), 1);
    EXPECT_LT(m::Angle(go.transform().forward(), -m::kForward), 0.01f);
    EXPECT_NEAR(go.transform().forward().y, 0.f, 1e-5f);  // horizontal only, though the aim is higher
    // The flash goes back to its pool after its lifetime.
    EXPECT_EQ(EffectPool::IdleCount(flash.get()), 0);
    Advance(0.25);
    EXPECT_EQ(EffectPool::IdleCount(flash.get()), 1);

    // Then every 0.5 s plus a frame; flashes reused.
    Advance(2.0);
    EXPECT_EQ(Shots(), 5);
    EXPECT_EQ(flashesBuilt, 1);

    // With no living ally nothing is pending and nothing fires; a new ally is fired at.
    Kill(ally);
    Advance(1.0);
    EXPECT_EQ(soldier.PendingTarget(), nullptr);
    EXPECT_EQ(Shots(), 5);
    MakeAlly(100, {0.f, 0.f, -5.f});
    Step();
    Step(2, kDt);
    EXPECT_EQ(Shots(), 6);

    go.GetComponent<Health>()->TakeDamage(Damage(100));
    EXPECT_FALSE(soldier.IsControllingRotation());
    Advance(2.0);
    EXPECT_EQ(Shots(), 6);
}

TEST_F(EnemyShootersTest, BasicShooterFiresAtOnceThenEveryInterval) {
    AllyUnit& a = MakeAlly(100, {0.f, 0.f, 10.f}, "A");
    AllyUnit& b = MakeAlly(100, {0.f, 0.f, 40.f}, "B");
    engine::GameObject& go = engine::GameObject::Create("Gunner");
    go.SetActive(false);
    go.AddComponent<Health>().maxHealth = 10;
    auto& shooter = go.AddComponent<EnemyShooter>();
    shooter.weaponConfig = weapon;
    shooter.fireInterval = 0.5f;
    go.SetActive(true);
    Step();

    EXPECT_EQ(shooter.ResolveTarget(&b), &b);
    EXPECT_EQ(shooter.ResolveTarget(nullptr), &a);
    shooter.OnTimelineSignal("Shoot");  // ordinal: the case differs
    EXPECT_EQ(Shots(), 0);
    shooter.OnTimelineSignalWithAlly(&b);
    EXPECT_EQ(Shots(), 1);  // at once, at the given ally
    Advance(1.0);
    EXPECT_EQ(Shots(), 3);

    // No living ally: the interval stays run out and the next shot comes the frame one is found.
    Kill(a);
    Kill(b);
    Advance(2.0);
    EXPECT_EQ(Shots(), 3);
    const double last = shooter.LastFireTime();
    MakeAlly(100, {5.f, 0.f, 0.f});
    Step();
    EXPECT_EQ(Shots(), 4);
    EXPECT_GT(shooter.LastFireTime(), last + 1.9);
    EXPECT_LT(m::Angle(LastShotForward(), m::kRight), 0.01f);

    // Without a projectile template nothing fires; a dead unit ignores its signals.
    shooter.weaponConfig = nullptr;
    Advance(1.0);
    EXPECT_EQ(Shots(), 4);
    shooter.weaponConfig = weapon;
    go.GetComponent<Health>()->TakeDamage(Damage(100));
    shooter.OnTimelineSignal("shoot");
    Advance(1.0);
    EXPECT_EQ(Shots(), 4);
}

TEST_F(EnemyShootersTest, ShippedEnemyWeaponsLoadApartFromTheArsenalAndFireTheirTemplate) {
    engine::AssetDatabase db(engine::Paths::ContentDir() / "defs");
    RegisterEnemyWeaponDefinitions(db);
    scenes::RegisterBattleTemplates();
    for (const char* name : {"EnemyRifle", "EnemyTankCannon"}) {
        SCOPED_TRACE(name);
        auto loaded = db.Load<WeaponConfigBase>(kEnemyWeaponKind, name);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        const WeaponConfigBase& w = *loaded.Value();
        EXPECT_GT(w.damage, 0);
        EXPECT_GT(w.projectileSpeed, 0.f);
        ASSERT_NE(TemplateLibrary::Find(w.projectileTemplate), nullptr);

        AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 20.f});
        engine::GameObject& go = engine::GameObject::Create("Gunner");
        auto& shooter = go.AddComponent<EnemyShooter>();
        shooter.weaponConfig = loaded.Value();
        Step();
        engine::ObjectPool* pool = TemplateLibrary::PoolOf(w.projectileTemplate);
        const int before = pool->OutCount();
        shooter.OnTimelineSignal("shoot");
        EXPECT_EQ(pool->OutCount(), before + 1);
        engine::DestroyImmediate(&go);
        engine::DestroyImmediate(&ally.gameObject());
    }
    EXPECT_FALSE(log.Contains("unknown key"));
}

}  // namespace
