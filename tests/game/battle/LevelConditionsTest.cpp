/*
 * Checks how a mission is won or lost and how the last kill slows time. Win and lose conditions
 * sit on one object and are asked directly, while enemies, allies, rounds and shots in flight
 * change around them. The last tracked death raises a static event, and the slow-motion tests
 * invoke that event themselves, so they need no enemies. Slow motion and pause both act on the
 * global time scale, so the tests interleave them and check that neither overwrites the other.
 */
#include "game/battle/LevelConditions.h"

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/time/TimeScaleOwner.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;
using battle_test::MakeEnemy;

namespace {

class LevelConditionsTest : public testing_support::EngineTest {
protected:
    // The lose conditions are added to this same object in the tests, so destroying it removes
    // both sides.
    AllEnemiesDeadWinCondition& MakeWin() {
        engine::GameObject& go = engine::GameObject::Create("LevelManager");
        return go.AddComponent<AllEnemiesDeadWinCondition>();
    }
};

TEST_F(LevelConditionsTest, WonWhenEveryTrackedEnemyIsDeadLateJoinersIncluded) {
    std::vector<EnemyUnit*> enemies{&MakeEnemy(10), &MakeEnemy(10), &MakeEnemy(10)};
    EnemyUnit& reserve = MakeEnemy(10);
    reserve.addToEnemyListAtStart = false;
    EnemyUnit& bystander = MakeEnemy(10);
    bystander.addToEnemyListAtStart = false;  // never requested: never holds the win back
    AllEnemiesDeadWinCondition& win = MakeWin();
    int lastKills = 0;
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled += [&] { ++lastKills; };
    // Tracking is read only after a frame has run. Five enemies exist, but the two with the flag
    // off are left out, so the total is 3.
    Step();
    EXPECT_EQ(win.TotalCount(), 3);
    enemies[0]->Health()->TakeDamage(Damage(10));
    enemies[0]->Health()->TakeDamage(Damage(10));  // counted once
    enemies[1]->Health()->TakeDamage(Damage(10));
    EXPECT_EQ(win.KilledCount(), 2);
    EXPECT_FALSE(win.IsSatisfied());
    enemies[2]->Health()->TakeDamage(Damage(10));
    EXPECT_TRUE(win.IsSatisfied());
    EXPECT_EQ(lastKills, 1);

    // The total rises to 4 with 3 killed, so a win already reached is withdrawn. Killing the
    // reserve makes it 4 of 4 and raises the last-kill event a second time.
    reserve.OnTimelineSignal("add_to_enemy_list");  // after the last died: tracked anew
    EXPECT_FALSE(win.IsSatisfied());
    EXPECT_EQ(win.TotalCount(), 4);
    reserve.Health()->TakeDamage(Damage(10));
    EXPECT_TRUE(win.IsSatisfied());
    EXPECT_EQ(lastKills, 2);
}

// "All dead" is trivially true of an empty group, so both conditions must also require at least
// one unit. Otherwise a level would end before anyone has appeared.
TEST_F(LevelConditionsTest, NoTrackedEnemyNeverWinsAndNoAllyNeverLoses) {
    AllEnemiesDeadWinCondition& win = MakeWin();
    auto& lose = win.gameObject().AddComponent<AllAlliesDeadLoseCondition>();
    Step(3);
    EXPECT_FALSE(win.IsSatisfied());
    EXPECT_FALSE(lose.IsSatisfied());
    AllyUnit& ally = MakeAlly(10);
    Step(2);
    EXPECT_FALSE(lose.IsSatisfied());
    ally.Health()->TakeDamage(Damage(10));
    EXPECT_TRUE(lose.IsSatisfied());
    EXPECT_EQ(lose.DefeatUiMessage(), "Operation failed! \n Allies defeated");
}

TEST_F(LevelConditionsTest, OutOfAmmoHoldsWhenEveryAllowedLimitedWeaponIsEmpty) {
    // restricted: the loadout brings A and C only, so B's 5 rounds hold nothing back.
    for (bool restricted : {false, true}) {
        SCOPED_TRACE(restricted);
        auto a = std::make_shared<BulletWeaponConfig>();
        auto b = std::make_shared<BulletWeaponConfig>();
        auto c = std::make_shared<BulletWeaponConfig>();
        auto config = std::make_shared<LevelAmmoConfig>();
        config->slots[0].weapon = a;
        config->slots[1].weapon = b;
        config->slots[2].weapon = c;
        // Rounds are listed in the order of the weapons: A has 1, B has 5, and -1 makes C
        // unlimited. An unlimited weapon does not hold the loss back.
        config->loadoutPresets.push_back({{a, b, c}, {1, 5, -1}, "all"});
        // The selection is static, so it is cleared for each pass. With no drum slot set, every
        // weapon of the preset counts.
        ArsenalWeaponSelection::Reset();
        if (restricted) {
            ArsenalWeaponSelection::SetDrumSlot(0, a);
            ArsenalWeaponSelection::SetDrumSlot(2, c);
        }
        engine::GameObject& rig = engine::GameObject::Create("PlayerRig");
        // Inactive until the ammo config is assigned, so the inventory finds it in place when it
        // is enabled.
        rig.SetActive(false);
        rig.AddComponent<PlayerContext>();
        AmmoInventory& ammo = rig.AddComponent<AmmoInventory>();
        ammo.levelAmmoConfig = config;
        rig.SetActive(true);
        // A living tracked enemy is needed here, since the loss by rounds does not hold once the
        // tracked enemies are dead.
        EnemyUnit& enemy = MakeEnemy(10);
        AllEnemiesDeadWinCondition& win = MakeWin();
        auto& lose = win.gameObject().AddComponent<OutOfAmmoLoseCondition>();
        Step();
        EXPECT_FALSE(lose.IsSatisfied());
        ammo.Consume(a.get());  // A at 0, B at 5, C unlimited
        // A is empty now. Unrestricted, B's 5 rounds still prevent the loss; restricted, B is not
        // in the loadout, so the loss already holds.
        EXPECT_EQ(lose.IsSatisfied(), restricted);
        for (int i = 0; i < 5; ++i) ammo.Consume(b.get());  // 0 and 0
        Projectile& inFlight = engine::GameObject::Create("Shot").AddComponent<Projectile>();
        PlayerProjectileRegistry::Register(&inFlight);
        EXPECT_FALSE(lose.IsSatisfied());  // a shot in flight may still win
        engine::DestroyImmediate(&inFlight.gameObject());
        EXPECT_TRUE(lose.IsSatisfied());
        EXPECT_EQ(lose.DefeatUiMessage(), "Operation Failed! \n Out Of Ammo");
        enemy.Health()->TakeDamage(Damage(10));  // every tracked enemy dead: no loss by rounds
        EXPECT_FALSE(lose.IsSatisfied());
        // The next pass builds its own rig, conditions and enemy. Leftovers would mix with them
        // through the shared registries.
        engine::DestroyImmediate(&rig);
        engine::DestroyImmediate(&win.gameObject());
        engine::DestroyImmediate(&enemy.gameObject());
    }
}

TEST_F(LevelConditionsTest, PhysicsStepFollowsTheDisplayUpToOneHundredTicks) {
    // The step is the time scale divided by the refresh rate, capped at 100: 0.25 / 100 = 0.0025
    // at 120 Hz. A rate of 0 counts as 60, which also avoids dividing by zero.
    EXPECT_FLOAT_EQ(LastKillSlowMo::PhysicsStepFor(0.25f, 120.f), 0.0025f);
    EXPECT_FLOAT_EQ(LastKillSlowMo::PhysicsStepFor(0.25f, 60.f), 0.25f / 60.f);
    EXPECT_FLOAT_EQ(LastKillSlowMo::PhysicsStepFor(0.25f, 0.f), 0.25f / 60.f);
}

class SlowMotionTest : public LevelConditionsTest {
protected:
    void SetUp() override {
        LevelConditionsTest::SetUp();
        engine::GameObject& go = engine::GameObject::Create("SlowMo");
        slowMo = &go.AddComponent<LastKillSlowMo>();
        // Read before any slowdown, so it is the value the effect has to restore.
        normalStep = engine::Time::FixedDeltaTime();
    }
    // Twenty frames of 0.05 s make a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so 2.9 s gives 58 frames even if the product falls just short.
    static void RealSeconds(double s) { Step(static_cast<int>(s * 20.0 + 0.5), 0.05); }
    LastKillSlowMo* slowMo = nullptr;
    float normalStep = 0.f;
};

TEST_F(SlowMotionTest, SlowsForThreeRealSecondsAndRestores) {
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Invoke();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    EXPECT_LT(engine::Time::FixedDeltaTime(), normalStep);
    RealSeconds(2.0);
    // The second kill comes at 2.0 s and moves the end from 3.0 to 5.0. The effect is therefore
    // still on at 4.5 s and over at 5.1 s.
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Invoke();  // a new effect of its own 3 s
    RealSeconds(2.5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    RealSeconds(0.6);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), normalStep);
    EXPECT_FALSE(slowMo->IsRunning());
}

TEST_F(SlowMotionTest, PauseAndSlowMotionNeverUndoEachOther) {
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Invoke();
    RealSeconds(1.0);
    // The effect's own clock stands still during a pause. It has run 1.0 s here, is at 2.5 s after
    // the next 1.5 s unpaused, and ends within the 0.6 s after that.
    TimeScaleOwner::SetPaused(true);  // the pause menu opens during the slow motion
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    RealSeconds(5.0);                           // longer than the whole effect
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);  // its end did not unpause
    TimeScaleOwner::SetPaused(false);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);  // back into the slow motion
    RealSeconds(1.5);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);
    RealSeconds(0.6);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);

    // Paused when the effect ends for good: it stays paused and resumes at normal speed.
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Invoke();
    RealSeconds(2.9);
    TimeScaleOwner::SetPaused(true);
    // Aborting must drop the slow motion without touching the pause: the scale stays 0 now, and
    // unpausing leads to 1 instead of 0.25.
    slowMo->gameObject().SetActive(false);  // aborted while paused
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    TimeScaleOwner::SetPaused(false);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(SlowMotionTest, ANewMissionStartsAtNormalSpeedWhateverTheLastOneLeft) {
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Invoke();
    TimeScaleOwner::SetPaused(true);
    // Adding the player context is what resets the time scale, with no frame in between. Both a
    // pause and a slow motion are in force at this point, and neither may carry over.
    engine::GameObject::Create("PlayerRig").AddComponent<PlayerContext>();
    EXPECT_FALSE(TimeScaleOwner::IsPaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

}  // namespace
