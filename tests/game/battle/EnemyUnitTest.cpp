/*
 * Drives enemy units with damage, enabling and timeline signals, and checks how the registry, the
 * signal bridge and the contour bounds respond. Signals take two paths: straight into an enemy, or
 * through a bridge that hands them to the receivers on its object unless its condition gate has
 * closed. Most effects are checked right after the call that causes them; a frame is stepped only
 * where a destruction has to complete. The registry and the add-to-list request are static, so
 * enemies made earlier in a test still share them.
 */
#include "game/battle/EnemyUnit.h"

#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/TimelineSignalBridge.h"
#include "game/battle/UnitContourBounds.h"
#include "game/progress/LevelBuffs.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeEnemy;

namespace {

class EnemyUnitTest : public testing_support::EngineTest {};

TEST_F(EnemyUnitTest, RegistryFollowsTheEnabledStateAndKeepsTheDead) {
    // Set before the enemies are made, because the fraction applies to the health they start with:
    // 100 * 0.75 = 75, while the maximum stays 100.
    LevelBuffs::SetEnemySpawnHealthFraction(0.75f);
    int registered = 0;
    int unregistered = 0;
    EnemyRegistry::OnRegistered += [&](EnemyUnit&) { ++registered; };
    EnemyRegistry::OnUnregistered += [&](EnemyUnit&) { ++unregistered; };
    EnemyUnit& a = MakeEnemy(100);
    EnemyUnit& b = MakeEnemy(100);
    EXPECT_EQ(a.Health()->CurrentHealth(), 75);
    EXPECT_EQ(a.Health()->MaxHealth(), 100);
    ASSERT_EQ(EnemyRegistry::All().size(), 2u);
    EXPECT_EQ(EnemyRegistry::All()[0].Get(), &a);

    // 100 damage against 75 health kills. Death alone leaves the list untouched; only the
    // deactivation below takes the unit out.
    a.Health()->TakeDamage(Damage(100));
    EXPECT_EQ(EnemyRegistry::All().size(), 2u);  // dead, still listed
    EXPECT_FALSE(a.IsVisibleToPlayerSystems());
    a.gameObject().SetActive(false);
    ASSERT_EQ(EnemyRegistry::All().size(), 1u);
    EXPECT_EQ(EnemyRegistry::All()[0].Get(), &b);
    // Destroying an enemy that is still active must unregister it too, which gives the second of
    // the two unregistrations counted below.
    engine::DestroyImmediate(&b.gameObject());
    EXPECT_TRUE(EnemyRegistry::All().empty());
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(unregistered, 2);
}

// One signal sent to a fresh enemy: the state it starts in, then the state and the number of
// events expected afterwards.
struct SignalCase {
    const char* key;
    bool startActive;
    bool addAtStart;
    bool expectActive;
    int expectActiveEvents;
    int expectAddRequests;
};
// The no-change rows matter as much as the others: a repeated activate or deactivate must raise no
// event, so listeners can treat each event as a real change.
constexpr SignalCase kSignals[] = {
    {"activate", false, true, true, 1, 0},
    {"activate", true, true, true, 0, 0},  // already active: no event
    {"deactivate", true, true, false, 1, 0},
    {"deactivate", false, true, false, 0, 0},
    {"add_to_enemy_list", true, false, true, 0, 1},
    {"add_to_enemy_list", true, true, true, 0, 0},  // counted from the start: ignored
    {"Activate", false, true, false, 0, 0},         // case-sensitive
    {"", false, false, false, 0, 0},
};

TEST_F(EnemyUnitTest, TimelineSignalsDriveTheGameplayState) {
    for (const auto& c : kSignals) {
        SCOPED_TRACE(c.key);
        EnemyUnit& e = MakeEnemy(100);
        e.gameplayActive = c.startActive;
        e.addToEnemyListAtStart = c.addAtStart;
        int activeEvents = 0;
        int addRequests = 0;
        e.OnGameplayActiveChanged += [&](bool) { ++activeEvents; };
        // The request event is static and enemies of earlier rows still exist, so the handler adds
        // 1 only when the sender is this row's enemy. It is kept in a variable so that the same
        // handler can be removed below, before the counters it captures go out of scope.
        auto onAdd = engine::Event<EnemyUnit&>::Handler([&](EnemyUnit& who) { addRequests += &who == &e; });
        EnemyUnit::OnAddToEnemyListRequested += onAdd;
        e.OnTimelineSignal(c.key);
        EnemyUnit::OnAddToEnemyListRequested -= onAdd;
        EXPECT_EQ(e.IsGameplayActive(), c.expectActive);
        EXPECT_EQ(activeEvents, c.expectActiveEvents);
        EXPECT_EQ(addRequests, c.expectAddRequests);
    }
}

TEST_F(EnemyUnitTest, OneKeyConfiguredForSeveralActionsPerformsEach) {
    EnemyUnit& e = MakeEnemy(100);
    e.gameplayActive = false;
    e.addToEnemyListAtStart = false;
    // Three actions share one key, so matching must not stop at the first hit: the signal has to
    // wake the object, activate gameplay and request the listing.
    e.activateSignalKey = "go";
    e.activateObjectSignalKey = "go";
    e.addToEnemyListSignalKey = "go";
    int adds = 0;
    EnemyUnit::OnAddToEnemyListRequested += [&](EnemyUnit&) { ++adds; };
    // The signal is a plain method call, so it reaches the component even while its object is
    // inactive. That is what lets a signal switch the object back on.
    e.gameObject().SetActive(false);
    e.OnTimelineSignal("go");
    EXPECT_TRUE(e.gameObject().activeSelf());
    EXPECT_TRUE(e.IsGameplayActive());
    EXPECT_EQ(adds, 1);
}

// Records what the bridge hands on.
class SignalRecorder final : public engine::Component, public IEnemyTimelineReceiver {
public:
    std::vector<std::string> keys;
    int withAlly = 0;
    // Stored as a string of its own, since a string_view may not outlive the call.
    void OnTimelineSignal(std::string_view key) override { keys.emplace_back(key); }
    void OnTimelineSignalWithAlly(AllyUnit*) override { ++withAlly; }
};

TEST_F(EnemyUnitTest, BridgeGateBlocksEverySignalAfterOneFailedCheckUntilStopped) {
    EnemyUnit& e = MakeEnemy(100);
    engine::GameObject& go = e.gameObject();
    // Switched off while the recorders and the bridge are added, so they are enabled together once
    // the whole set is in place.
    go.SetActive(false);
    SignalRecorder& first = go.AddComponent<SignalRecorder>();
    SignalRecorder& second = go.AddComponent<SignalRecorder>();
    TimelineSignalBridge& bridge = go.AddComponent<TimelineSignalBridge>();
    go.SetActive(true);

    e.gameplayActive = false;
    bridge.OnTimelineSignal("activate");
    EXPECT_TRUE(e.IsGameplayActive());  // the enemy itself is a receiver
    EXPECT_EQ(first.keys.size(), 1u);
    EXPECT_EQ(second.keys.size(), 1u);

    EnemyUnit& other = MakeEnemy(10);
    other.Health()->TakeDamage(Damage(10));
    // The gate is armed here. A living unit passes, the dead one fails, and that failure sticks:
    // "b" and the targeted signal are both dropped, leaving the first recorder at two keys and no
    // ally call.
    bridge.StartConditionCheck();
    bridge.ConditionHealth(e.Health());
    bridge.OnTimelineSignal("a");
    EXPECT_EQ(first.keys.size(), 2u);  // armed, passing
    bridge.ConditionHealth(other.Health());
    bridge.ConditionHealth(e.Health());  // a later pass does not lift the block
    bridge.OnTimelineSignal("b");
    bridge.OnTimelineSignalWithTarget(nullptr);
    EXPECT_EQ(first.keys.size(), 2u);
    EXPECT_EQ(first.withAlly, 0);
    // Stopping the check clears the remembered failure as well, so signals flow again. A null
    // target is still handed on as an ally signal.
    bridge.StopConditionCheck();
    EXPECT_TRUE(bridge.LastConditionsPass());
    bridge.OnTimelineSignalWithTarget(nullptr);
    EXPECT_EQ(first.withAlly, 1);
    EXPECT_EQ(second.withAlly, 1);

    // Destroy takes effect at the end of the frame, hence the step before the next signal. From
    // here on the second recorder must not be read.
    engine::Destroy(&second);  // a receiver that goes first is skipped, not called
    Step();
    bridge.OnTimelineSignal("c");
    EXPECT_EQ(first.keys.back(), "c");
}

TEST_F(EnemyUnitTest, ContourBoundsCoverTheMeshesButNotTheBlobShadowSmokeOrLines) {
    EnemyUnit& e = MakeEnemy(100, {10.f, 0.f, 0.f});
    // Adds a unit box under the enemy, reaching 0.5 from its centre on each axis. The renderer is
    // returned so a test can switch it off.
    auto addBox = [&](const char* name, const engine::Vec3& local) -> engine::render::MeshRenderer& {
        engine::GameObject& part = engine::GameObject::Create(name, &e.transform());
        part.transform().SetLocalPosition(local);
        part.AddComponent<engine::render::MeshFilter>().mesh = engine::render::Mesh::CreateBox();
        return part.AddComponent<engine::render::MeshRenderer>();
    };
    engine::render::MeshRenderer& shadow = addBox("Blob_Shadow", {0.f, 0.f, 20.f});
    UnitContourBounds& contour = e.gameObject().AddComponent<UnitContourBounds>();
    // With only the shadow to measure, the bounds fall back to a 2 m cube around the unit's
    // position.
    engine::render::Bounds none = contour.GetBounds();
    EXPECT_EQ(none.center, engine::Vec3(10.f, 0.f, 0.f));
    EXPECT_EQ(none.size(), engine::Vec3(2.f));

    addBox("Hull", {0.f, 0.f, 0.f});
    addBox("Turret", {0.f, 2.f, 0.f});
    contour.Refresh();
    engine::render::Bounds box = contour.GetBounds();
    // The hull spans y -0.5 to 0.5 and the turret, centred at 2, reaches 2.5. Counting the shadow
    // at z 20 would have pushed the far side to 20.5.
    EXPECT_FLOAT_EQ(box.min().y, -0.5f);
    EXPECT_FLOAT_EQ(box.max().y, 2.5f);
    EXPECT_FLOAT_EQ(box.max().z, 0.5f);  // the shadow far behind is left out
    shadow.SetEnabled(false);
    EXPECT_FLOAT_EQ(contour.GetBounds().max().z, 0.5f);

    // Smoke, trails and lines under the unit are no part of its outline.
    engine::GameObject& exhaust = engine::GameObject::Create("Exhaust", &e.transform());
    exhaust.AddComponent<engine::render::LineRenderer>().SetPositions(
        {engine::Vec3(10.f, 0.f, 0.f), engine::Vec3(10.f, 40.f, -30.f)});
    contour.Refresh();
    box = contour.GetBounds();
    // The line runs up to y 40 and back to z -30, so including it would show in both of these
    // checks.
    EXPECT_FLOAT_EQ(box.max().y, 2.5f);
    EXPECT_FLOAT_EQ(box.min().z, -0.5f);
}

}  // namespace
