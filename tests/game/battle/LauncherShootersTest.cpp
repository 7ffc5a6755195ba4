/*
 * Drives two enemy launchers, an air-defence vehicle and a ballistic missile launcher, through
 * whole launches on a fixed time step. A timeline signal gives a launcher a pending target; it
 * then turns or deploys, fires its rockets one after another, returns to rest and waits out an
 * interval. A test template records each rocket as it is built, so tests read counts and launch
 * positions from that list. Parts, counts and pauses vary by test, and allies, launchers or
 * boosters are killed or destroyed on the way to see that nothing more fires.
 */
#include "game/battle/LauncherShooters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioClip.h"
#include "engine/time/Time.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/Projectile.h"
#include "game/battle/ProjectileFlightSound.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;
namespace m = engine::math;
using Phase = BallisticMissileEnemyShooter::LaunchAnimPhase;

namespace {

// 50 frames a second; the times below are multiples of this step.
constexpr double kDt = 0.02;

// Every rocket made, with where it was made: slow and long-lived, so each stays in flight for the test.
struct Made {
    // A weak reference, so a rocket that is destroyed reads as null and does not dangle.
    engine::Ref<engine::GameObject> shot;
};
std::vector<Made> g_shots;
// Runs when an instance is built, not when it is fired. A rocket taken again from its pool adds no
// entry, so the list counts shots only while no rocket has returned.
void BuildTestRocket(engine::GameObject& root) {
    root.AddComponent<Projectile>();
    g_shots.push_back({&root});
}

class LauncherShootersTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_shots.clear();
        TemplateLibrary::Register("LauncherTestRocket", &BuildTestRocket);
        auto w = std::make_shared<RocketWeaponConfig>();
        w->projectileTemplate = "LauncherTestRocket";
        // At 0.01 a second a rocket drifts a few centimetres in a whole test, so its position
        // still tells which launch point it left.
        w->projectileSpeed = 0.01f;
        w->projectileLifetime = 1000.f;
        rocket = w;
        flash->name = "Flash";
        // Counts flashes built; a flash reused from its pool is not counted again.
        flash->build = engine::ObjectTemplate("Flash", [this](engine::GameObject&) { ++flashesBuilt; });
    }
    void TearDown() override {
        // Emptied before the engine goes down, so no reference to this test's objects is carried
        // into the next.
        g_shots.clear();
        EngineTest::TearDown();
    }
    // Rounds to the nearest frame, so a quotient just below a whole number does not lose one: 1.2
    // s is 60 frames.
    static void Advance(double seconds) { Step(static_cast<int>(std::lround(seconds / kDt)), kDt); }
    static int Shots() { return static_cast<int>(g_shots.size()); }
    static engine::Vec3 ShotPosition(int i) {
        return g_shots[static_cast<std::size_t>(i)].shot.Get()->transform().position();
    }
    // Far above the 100 health used here, so one hit kills.
    static void Kill(Health& health) { health.TakeDamage(Damage(100000)); }

    engine::GameObject& Node(const char* name, engine::GameObject& parent, const engine::Vec3& local) {
        engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
        go.transform().SetLocalPosition(local);
        return go;
    }

    // An air-defence vehicle at the origin facing +Z: turret at (0, 1, 0), holders at x = -1 and 1 on it, a
    // launch point 1 m ahead on each holder.
    AARocketEnemyShooter& MakeAA(bool leftPoint = true, bool rightPoint = true) {
        // Inactive until all references are set, so the shooter wakes with its turret, holders and
        // points already known.
        engine::GameObject& hull = engine::GameObject::Create("AA");
        hull.SetActive(false);
        hull.AddComponent<Health>().maxHealth = 100;
        engine::GameObject& turret = Node("Turret", hull, {0.f, 1.f, 0.f});
        engine::GameObject& left = Node("LeftHolder", turret, {-1.f, 0.5f, 0.f});
        engine::GameObject& right = Node("RightHolder", turret, {1.f, 0.5f, 0.f});
        auto& aa = hull.AddComponent<AARocketEnemyShooter>();
        aa.turret = &turret.transform();
        aa.leftRocketHolder = &left.transform();
        aa.rightRocketHolder = &right.transform();
        // A missing point stays an empty reference, which is how a vehicle with one working side
        // is made.
        if (leftPoint) aa.leftLaunchPoint = &Node("LeftPoint", left, {0.f, 0.f, 1.f}).transform();
        if (rightPoint) aa.rightLaunchPoint = &Node("RightPoint", right, {0.f, 0.f, 1.f}).transform();
        aa.rocketWeaponConfig = rocket;
        aa.muzzleFlashTemplate = flash;
        hull.SetActive(true);
        return aa;
    }

    // A missile launcher at the origin facing +Z, with whichever of its parts the test asks for.
    BallisticMissileEnemyShooter& MakeBallistic(bool parts) {
        engine::GameObject& hull = engine::GameObject::Create("Ballistic");
        hull.SetActive(false);
        hull.AddComponent<Health>().maxHealth = 100;
        auto& launcher = hull.AddComponent<BallisticMissileEnemyShooter>();
        // Without parts the four references stay empty and the launcher has nothing to move. With
        // them each part hangs under the one before, so raising the barrel carries the slide and
        // the launch point along.
        if (parts) {
            engine::GameObject& carrier = Node("Carrier", hull, {0.f, 1.f, 0.f});
            engine::GameObject& barrel = Node("Barrel", carrier, {0.f, 0.5f, 0.f});
            engine::GameObject& slide = Node("Slide", barrel, {0.f, 0.f, 0.5f});
            launcher.slidingPartWithBarrel = &carrier.transform();
            launcher.barrel = &barrel.transform();
            launcher.slidingPart = &slide.transform();
            launcher.launchPoint = &Node("LaunchPoint", slide, {0.f, 0.f, 2.f}).transform();
        }
        launcher.rocketWeaponConfig = rocket;
        launcher.muzzleFlashTemplate = flash;
        hull.SetActive(true);
        return launcher;
    }

    std::shared_ptr<const WeaponConfigBase> rocket;
    std::shared_ptr<EffectTemplate> flash = std::make_shared<EffectTemplate>();
    int flashesBuilt = 0;
};

TEST_F(LauncherShootersTest, AASalvoTurnsRaisesAndFiresLeftAndRightAtTheStartPoint) {
    // Off to the side on purpose: turning from +Z to +X at 90 degrees a second takes one second,
    // which separates choosing a target from starting the salvo.
    AllyUnit& ally = MakeAlly(100, {40.f, 0.f, 0.f});  // a quarter turn to the right
    AARocketEnemyShooter& aa = MakeAA();
    aa.muzzleFlashLifetime = 100.f;  // each flash stays out of its pool: one made per rocket
    Step();
    Advance(1.0);
    EXPECT_EQ(Shots(), 0);  // nothing before the signal

    aa.OnTimelineSignal("shoot");
    EXPECT_EQ(aa.PendingTarget(), &ally);
    Advance(0.5);  // the turret is still turning: 90 degrees at 90 a second
    EXPECT_EQ(aa.SalvoRocketsLeft(), 0);
    // 1.1 s have passed, enough for the whole turn. Starting the salvo moves the target from the
    // pending ally to a stored position.
    Advance(0.6);
    ASSERT_EQ(aa.SalvoRocketsLeft(), 12);
    EXPECT_EQ(aa.PendingTarget(), nullptr);
    ASSERT_TRUE(aa.SalvoTargetPosition().has_value());
    EXPECT_LT(m::Magnitude(*aa.SalvoTargetPosition() - ally.AimPosition()), 1e-4f);
    EXPECT_EQ(Shots(), 0);  // the holders rise first
    Advance(0.3);
    EXPECT_TRUE(aa.HoldersRaised());
    // Measured only once the holders are up, because raising them moves the launch points.
    const engine::Vec3 leftPoint = aa.leftLaunchPoint.Get()->position();
    const engine::Vec3 rightPoint = aa.rightLaunchPoint.Get()->position();

    // The ally moves away: the salvo keeps the point it started on.
    const engine::Vec3 startPoint = *aa.SalvoTargetPosition();
    ally.transform().SetPosition({0.f, 0.f, 60.f});
    Step(1, kDt);
    ASSERT_TRUE(aa.SalvoTargetPosition().has_value());
    EXPECT_LT(m::Magnitude(*aa.SalvoTargetPosition() - startPoint), 1e-5f);
    Advance(1.2);
    ASSERT_EQ(Shots(), 12);
    EXPECT_EQ(flashesBuilt, 12);
    for (int i = 0; i < 12; ++i) {
        // Rockets alternate, with even indices from the left. The tolerance of 0.2 covers the
        // drift since launch yet is far below the 2 between the holders.
        const engine::Vec3 from = i % 2 == 0 ? leftPoint : rightPoint;
        EXPECT_LT(m::Magnitude(ShotPosition(i) - from), 0.2f) << "rocket " << i;
    }
    EXPECT_FALSE(aa.SalvoTargetPosition().has_value());
    EXPECT_FALSE(aa.HoldersRaised());

    // The holders go back to rest; the next target is picked salvoInterval after the last rocket.
    const double salvoEnd = aa.LastSalvoEndTime();
    // After a second the holders must be back at the identity rotation they were built with. No
    // target is taken 3.9 s after the salvo's end and one is by 4.1 s, which brackets the
    // interval.
    Advance(1.0);
    EXPECT_LT(m::Angle(aa.leftRocketHolder.Get()->localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 0.5f);
    while (engine::Time::GameTime() < salvoEnd + 3.9) Step(1, kDt);
    EXPECT_EQ(aa.PendingTarget(), nullptr);
    Advance(0.2);
    EXPECT_EQ(aa.PendingTarget(), &ally);
}

TEST_F(LauncherShootersTest, AARocketCountIsClampedAndOneLaunchPointServesBothSides) {
    // Counts of 0 and -4 rise to 1 and 40 falls to 32. The last row drops the left launch point,
    // and all six rockets must leave from the right one.
    const struct {
        int count;
        int fired;
        bool left, right;
    } cases[] = {{0, 1, true, true}, {-4, 1, true, true}, {40, 32, true, true}, {6, 6, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        g_shots.clear();
        // Forgets the allies of the previous row, and the shot list is cleared with it, so each
        // row sees one ally and counts its own rockets.
        AllyRegistry::ResetStatics();
        AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 50.f});
        AARocketEnemyShooter& aa = MakeAA(c.left, c.right);
        aa.rocketCount = c.count;
        aa.rocketHolderRaiseAngle = 0.f;  // the launch points stay where they are measured
        Step();
        // Names the target directly instead of leaving the choice to the shooter.
        aa.OnTimelineSignalWithAlly(&ally);
        Advance(3.5);
        EXPECT_EQ(Shots(), c.fired);
        if (!c.left) {
            const engine::Vec3 right = aa.rightLaunchPoint.Get()->position();
            for (int i = 0; i < Shots(); ++i) EXPECT_LT(m::Magnitude(ShotPosition(i) - right), 0.2f);
        }
        // Removed and stepped out before the next row, so an old vehicle cannot fire into the new
        // count.
        engine::Destroy(&aa.gameObject());
        engine::Destroy(&ally.gameObject());
        Step();
    }
}

TEST_F(LauncherShootersTest, AAStraightRocketsFaceTheStoredPointAndADeathStopsTheSalvoAtOnce) {
    AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 50.f});
    AARocketEnemyShooter& aa = MakeAA();
    aa.useArcTrajectory = false;
    // At a speed of 0 the salvo does not wait for the holders to rise, so a rocket is out within
    // the first five frames.
    aa.rocketHolderRotationSpeed = 0.f;
    Step();
    aa.OnTimelineSignal("shoot");
    Advance(0.1);
    ASSERT_GE(Shots(), 1);
    // Copied while the ally lives, to compare with the stored point after its death.
    const engine::Vec3 target = *aa.SalvoTargetPosition();
    Kill(*ally.Health());  // the salvo still goes to where it stood
    Advance(0.2);
    ASSERT_TRUE(aa.SalvoTargetPosition().has_value());
    EXPECT_LT(m::Magnitude(*aa.SalvoTargetPosition() - target), 1e-5f);
    // The newest rocket was fired after the ally died. It has hardly moved, so its forward
    // direction still shows how it was aimed.
    const engine::Transform& last = g_shots.back().shot.Get()->transform();
    EXPECT_LT(m::Angle(last.forward(), m::Normalize(target - last.position())), 0.5f);

    const int fired = Shots();
    Kill(*aa.GetComponent<Health>());
    // No frame is stepped between the kill and these checks: the death must stop the salvo,
    // disable the shooter and drop the holders to rest at once.
    EXPECT_FALSE(aa.IsShootingActive());
    EXPECT_EQ(aa.SalvoRocketsLeft(), 0);
    EXPECT_FALSE(aa.enabled());
    EXPECT_LT(m::Angle(aa.leftRocketHolder.Get()->localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 1e-3f);
    // A living ally and a fresh signal are both offered, so the silence that follows can only come
    // from the shooter's own death.
    MakeAlly(100, {0.f, 0.f, 30.f});
    aa.OnTimelineSignal("shoot");
    Advance(2.0);
    EXPECT_EQ(Shots(), fired);
    EXPECT_FALSE(aa.IsShootingActive());
}

// The whole show with every part: out, up, out, fire, pause, in, down, in, then the interval.
TEST_F(LauncherShootersTest, BallisticLaunchRunsItsPhasesInOrderAndReturnsToRest) {
    AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 150.f});
    BallisticMissileEnemyShooter& launcher = MakeBallistic(true);
    Step();
    launcher.OnTimelineSignal("shoot");
    std::vector<Phase> seen;
    double firedAt = -1.0;
    double idleAt = -1.0;
    // The cap is 8 s, well above the 3.7 s or so a launch takes, so a launcher that gets stuck
    // ends in a failed check and not in an endless loop.
    for (int i = 0; i < 400 && idleAt < 0.0; ++i) {
        Step(1, kDt);
        // A phase is noted only when it differs from the last one, so each appears once however
        // many frames it lasts.
        if (seen.empty() || seen.back() != launcher.Phase()) seen.push_back(launcher.Phase());
        if (firedAt < 0.0 && Shots() == 1) firedAt = engine::Time::GameTime();
        // The size check keeps an Idle seen before the launch begins from being taken for the end
        // of it.
        if (seen.size() > 1 && launcher.Phase() == Phase::Idle) idleAt = engine::Time::GameTime();
    }
    const std::vector<Phase> expected = {Phase::SlidingParallelPartOut,
                                         Phase::RaisingBarrel,
                                         Phase::SlidingOut,
                                         Phase::Firing,
                                         Phase::PostFireDelay,
                                         Phase::RetractingSlide,
                                         Phase::LoweringBarrel,
                                         Phase::SlidingParallelPartIn,
                                         Phase::Idle};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(Shots(), 1);
    EXPECT_EQ(flashesBuilt, 1);
    // About 0.21 + 0.4 + 0.5 s of deployment, 1.5 s of pause and 1 s of retraction.
    EXPECT_NEAR(firedAt, 1.13, 0.12);
    // The pause of 1.5 s and the retraction of 1 s add up to 2.5 s between the shot and Idle.
    EXPECT_NEAR(idleAt - firedAt, 2.5, 0.15);
    // 0 and 0.5 are the local z positions the parts were built with. The small tolerances allow
    // for an animated return that stops just short of them.
    EXPECT_NEAR(launcher.slidingPartWithBarrel.Get()->localPosition().z, 0.f, 0.003f);
    EXPECT_NEAR(launcher.slidingPart.Get()->localPosition().z, 0.5f, 0.003f);
    EXPECT_LT(m::Angle(launcher.barrel.Get()->localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 3.01f);
    // For this launcher the salvo ends when it is back at Idle, not at the last shot, so the next
    // interval is measured from here.
    EXPECT_DOUBLE_EQ(launcher.LastSalvoEndTime(), idleAt);

    // The next target 12 s after the return to Idle.
    while (engine::Time::GameTime() < idleAt + 11.9) Step(1, kDt);
    EXPECT_EQ(Shots(), 1);
    Advance(0.2);
    EXPECT_EQ(launcher.Phase(), Phase::SlidingParallelPartOut);
    (void)ally;
}

TEST_F(LauncherShootersTest, BallisticWithoutPartsFiresClampedCountsAndRetractsAfterThePause) {
    // 0 rises to 1 and 20 falls to 16. The last row has no pause, which changes the frame in which
    // retraction begins.
    const struct {
        int count;
        int fired;
        float pause;
    } cases[] = {{0, 1, 1.5f}, {20, 16, 1.5f}, {3, 3, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        g_shots.clear();
        AllyRegistry::ResetStatics();
        AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 150.f});
        BallisticMissileEnemyShooter& launcher = MakeBallistic(false);
        launcher.missileCount = c.count;
        launcher.postFirePause = c.pause;
        Step();
        launcher.OnTimelineSignal("shoot");
        Step(1, kDt);  // the launch begins: without parts, straight to firing
        EXPECT_EQ(launcher.Phase(), Phase::Firing);
        // Entering the firing phase and launching the first missile take separate frames, so the
        // count is still 0 here and 1 after the next step.
        EXPECT_EQ(Shots(), 0);
        Step(1, kDt);
        EXPECT_EQ(Shots(), 1);
        double lastShot = engine::Time::GameTime();
        // Starts huge so that any measured gap replaces it. A single missile has no gap, so that
        // row skips the check.
        double minGap = 1e9;
        // 16 missiles need 15 gaps of 0.6 s, so 9 s, and the pause brings it to 10.5 s. The cap of
        // 800 frames is 16 s.
        for (int i = 0; i < 800 && launcher.Phase() != Phase::Idle; ++i) {
            const int before = Shots();
            Step(1, kDt);
            if (Shots() > before) {
                minGap = std::min(minGap, engine::Time::GameTime() - lastShot);
                lastShot = engine::Time::GameTime();
                // With no pause the retraction (here straight to Idle) comes in the last missile's frame.
                if (Shots() == c.fired && c.pause <= 0.f) {
                    EXPECT_EQ(launcher.Phase(), Phase::Idle);
                }
            }
        }
        EXPECT_EQ(launcher.Phase(), Phase::Idle);
        EXPECT_EQ(Shots(), c.fired);
        if (c.fired > 1) {
            EXPECT_GE(minGap, 0.6 - 1e-6);
        }
        if (c.pause > 0.f) {
            // Without parts the retraction takes no time, so Idle comes 1.5 s after the last
            // missile, give or take one frame.
            EXPECT_NEAR(launcher.LastSalvoEndTime() - lastShot, 1.5, kDt + 1e-6);
        }
        engine::Destroy(&launcher.gameObject());
        engine::Destroy(&ally.gameObject());
        Step();
    }
}

TEST_F(LauncherShootersTest, BallisticBoostersSpanEveryMissileAndStopAfterTheLast) {
    MakeAlly(100, {0.f, 0.f, 150.f});
    BallisticMissileEnemyShooter& launcher = MakeBallistic(false);
    engine::GameObject& booster = engine::GameObject::Create("Booster", &launcher.transform());
    auto& particles = booster.AddComponent<engine::ParticleSystem>();
    // Keeps the particles quiet until a launch, so any emission seen later was started by the
    // launcher.
    particles.main.playOnAwake = false;
    launcher.launchBoostParticles.push_back(&particles);
    launcher.missileCount = 3;
    Step();
    EXPECT_FALSE(particles.isEmitting());
    launcher.OnTimelineSignal("shoot");
    // The first frame begins the launch and the second fires, so the boosters are checked in the
    // frame of the first missile.
    Step(2, kDt);
    EXPECT_TRUE(particles.isEmitting());
    Advance(1.3);  // the third missile at 1.2 s
    ASSERT_EQ(Shots(), 3);
    // The missiles leave at about 0.04, 0.64 and 1.24 s and the clock stands near 1.34 s, so the
    // last one was 0.1 s ago.
    const double last = engine::Time::GameTime() - 0.1;
    // The window ends 2.5 s after the last missile, so later missiles push the end back. Emission
    // must still run at 2.4 s and be off by 2.6 s.
    EXPECT_NEAR(launcher.LaunchBoostParticlesUntil(), last + 2.5, 0.05);
    while (engine::Time::GameTime() < last + 2.4) Step(1, kDt);
    EXPECT_TRUE(particles.isEmitting());
    Advance(0.2);
    EXPECT_FALSE(particles.isEmitting());
    EXPECT_FALSE(particles.emission.enabled);
    // Zero marks that no window is running.
    EXPECT_EQ(launcher.LaunchBoostParticlesUntil(), 0.0);
}

TEST_F(LauncherShootersTest, BallisticSignalDuringALaunchWaitsForIdleAndDropsADeadAlly) {
    AllyUnit& first = MakeAlly(100, {0.f, 0.f, 150.f}, "First");
    AllyUnit& second = MakeAlly(100, {0.f, 0.f, 160.f}, "Second");
    BallisticMissileEnemyShooter& launcher = MakeBallistic(true);
    Step();
    launcher.OnTimelineSignalWithAlly(&first);
    // 0.3 s lands in the middle of the deployment, before the shot, so the next signal meets a
    // busy launcher.
    Advance(0.3);
    ASSERT_NE(launcher.Phase(), Phase::Idle);
    launcher.OnTimelineSignalWithAlly(&second);
    // The second ally is only stored as pending; the launch already under way goes on and still
    // fires its one missile.
    EXPECT_EQ(launcher.PendingTarget(), &second);
    Kill(*second.Health());
    for (int i = 0; i < 400 && launcher.Phase() != Phase::Idle; ++i) Step(1, kDt);
    ASSERT_EQ(launcher.Phase(), Phase::Idle);
    Step(1, kDt);  // Idle drops the dead pending ally and starts nothing
    EXPECT_EQ(launcher.PendingTarget(), nullptr);
    EXPECT_EQ(launcher.Phase(), Phase::Idle);
    EXPECT_EQ(Shots(), 1);
}

TEST_F(LauncherShootersTest, BallisticDeathInAnyPhaseSnapsToRestStopsBoostersAndIgnoresSignals) {
    // By the timings of a full launch, the first two times fall in deployment, 1.2 s close to the
    // shot, 2.0 s in the pause and 3.0 s in the retraction.
    for (const double deathAt : {0.1, 0.5, 1.2, 2.0, 3.0}) {
        SCOPED_TRACE(deathAt);
        g_shots.clear();
        AllyRegistry::ResetStatics();
        AllyUnit& ally = MakeAlly(100, {0.f, 0.f, 150.f});
        BallisticMissileEnemyShooter& launcher = MakeBallistic(true);
        engine::GameObject& booster = engine::GameObject::Create("Booster", &launcher.transform());
        auto& particles = booster.AddComponent<engine::ParticleSystem>();
        particles.main.playOnAwake = false;
        launcher.launchBoostParticles.push_back(&particles);
        Step();
        launcher.OnTimelineSignal("shoot");
        Advance(deathAt);
        Kill(*launcher.GetComponent<Health>());
        EXPECT_EQ(launcher.Phase(), Phase::Idle);
        EXPECT_FALSE(launcher.IsShootingActive());
        EXPECT_FALSE(particles.isEmitting());
        // Compared exactly, unlike after a normal run: death puts the parts back to their rest
        // values and does not animate them there.
        EXPECT_EQ(launcher.slidingPartWithBarrel.Get()->localPosition().z, 0.f);
        EXPECT_EQ(launcher.slidingPart.Get()->localPosition().z, 0.5f);
        EXPECT_LT(m::Angle(launcher.barrel.Get()->localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 1e-3f);
        // Taken after the kill, since a missile may or may not have left by then; the later signal
        // must not add to it.
        const int fired = Shots();
        launcher.OnTimelineSignal("shoot");
        Advance(3.0);
        EXPECT_EQ(Shots(), fired);
        EXPECT_EQ(launcher.Phase(), Phase::Idle);
        engine::Destroy(&launcher.gameObject());
        engine::Destroy(&ally.gameObject());
        Step();
    }
}

// A missile in flight when its launcher is gone flies on: it holds its launcher only by a weak reference.
TEST_F(LauncherShootersTest, MissileOutlivesItsDestroyedLauncher) {
    MakeAlly(100, {0.f, 0.f, 150.f});
    BallisticMissileEnemyShooter& launcher = MakeBallistic(false);
    launcher.missileCount = 1;
    Step();
    launcher.OnTimelineSignal("shoot");
    Step(2, kDt);
    ASSERT_EQ(Shots(), 1);
    engine::Destroy(&launcher.gameObject());
    Step(1, kDt);
    // Read after the launcher is gone, so any movement from here on is made without it.
    const engine::Vec3 before = ShotPosition(0);
    Advance(1.0);
    ASSERT_NE(g_shots[0].shot.Get(), nullptr);
    // At 0.01 a second the missile covers only about a centimetre in this second, so the check
    // asks for any movement at all.
    EXPECT_GT(m::Magnitude(ShotPosition(0) - before), 0.f);
}

}  // namespace

namespace {

// The references the launchers hold to the scene are weak: an ally removed while the turret turns toward it,
// and booster systems removed before a launch, are dropped without harm.
TEST_F(LauncherShootersTest, RemovedTargetsAndBoostersAreDroppedNotFollowed) {
    AllyUnit& doomed = MakeAlly(100, {40.f, 0.f, 0.f}, "Doomed");
    AARocketEnemyShooter& aa = MakeAA();
    Step();
    aa.OnTimelineSignal("shoot");
    ASSERT_EQ(aa.PendingTarget(), &doomed);
    // 0.2 s is 18 degrees of a 90 degree turn, so the ally is removed while it is still the
    // pending target.
    Advance(0.2);
    engine::Destroy(&doomed.gameObject());
    Advance(0.5);
    EXPECT_EQ(aa.PendingTarget(), nullptr);
    EXPECT_EQ(Shots(), 0);
    AllyUnit& next = MakeAlly(100, {0.f, 0.f, 40.f}, "Next");
    Advance(4.0);  // the interval has long run out: the next ally is picked and fired at
    EXPECT_EQ(aa.PendingTarget(), nullptr);
    EXPECT_GT(Shots(), 0);
    // Destroyed so that its rockets do not mix with the missile counted below.
    engine::Destroy(&aa.gameObject());

    BallisticMissileEnemyShooter& launcher = MakeBallistic(false);
    engine::GameObject& booster = engine::GameObject::Create("Booster", &launcher.transform());
    launcher.launchBoostParticles.push_back(&booster.AddComponent<engine::ParticleSystem>());
    Step();
    // The launcher's booster list still holds an entry for the destroyed object when the launch
    // begins.
    engine::Destroy(&booster);
    Step();
    // The list already holds the vehicle's rockets, so only the difference is checked.
    const int before = Shots();
    launcher.OnTimelineSignalWithAlly(&next);
    Advance(0.1);
    EXPECT_EQ(Shots(), before + 1);
    EXPECT_GT(launcher.LaunchBoostParticlesUntil(), 0.0);  // the window runs; the gone system is skipped
    // Longer than the 2.5 s window, which must close and reset even with no particle system left
    // to stop.
    Advance(3.0);
    EXPECT_EQ(launcher.LaunchBoostParticlesUntil(), 0.0);
}

}  // namespace

namespace {

// The missile's roar runs from its launch to the end of its flight, once per flight of a pooled missile.
TEST_F(LauncherShootersTest, MissileRoarPlaysFromLaunchToTheEndOfItsFlight) {
    testing_support::ScopedDataFolder folder;
    GameAudioManager& audio = GameAudioManager::Instance();
    auto roar = std::make_shared<SoundEvent>();
    roar->category = AudioCategory::Special;
    roar->loop = true;
    roar->clips.push_back(
        engine::AudioClip::FromSamples(std::vector<float>(4800, 0.1f), 1, engine::AudioClip::kSampleRate));
    // The builder keeps its own share of the sound, so it lives as long as the template can still
    // build missiles.
    TemplateLibrary::Register("RoaringMissile", [roar](engine::GameObject& root) {
        root.AddComponent<Projectile>();
        root.AddComponent<ProjectileFlightSound>().flightSound = roar;
        g_shots.push_back({&root});
    });
    auto missile = std::make_shared<RocketWeaponConfig>();
    missile->projectileTemplate = "RoaringMissile";
    missile->projectileSpeed = 5.f;
    // At 5 a second for 1 s the missile covers about 5 of the 150 to the ally, so its flight ends
    // by lifetime and not by a hit.
    missile->projectileLifetime = 1.f;
    MakeAlly(100, {0.f, 0.f, 150.f});
    BallisticMissileEnemyShooter& launcher = MakeBallistic(false);
    launcher.rocketWeaponConfig = missile;
    // With no pause the launcher is Idle in the frame of the shot, so the next launch comes about
    // 1.5 s later. That leaves a silent gap after the 1 s flight in which to check that the roar
    // has stopped.
    launcher.salvoInterval = 1.5f;
    launcher.postFirePause = 0.f;
    Step();
    // Loops already running are taken as the baseline, so only the missile's own loop is counted.
    const int quiet = audio.LoopCount();
    launcher.OnTimelineSignal("shoot");
    Step(2, kDt);
    ASSERT_EQ(Shots(), 1);
    const auto* sound = g_shots[0].shot.Get()->GetComponent<ProjectileFlightSound>();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(audio.LoopCount(), quiet + 1);
    Advance(1.2);  // its lifetime is over: the flight ends where it is
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(Shots(), 1);
    Advance(0.45);  // the next launch takes the same missile from its pool
    // A count still at 1 proves reuse, since a newly built missile would have added an entry. The
    // roar must therefore have started again on the same component.
    EXPECT_EQ(Shots(), 1);
    EXPECT_TRUE(sound->IsPlaying());
}

}  // namespace
