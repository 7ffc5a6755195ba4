/*
 * Pins down the rules of the combat and meta event buses: handler order, disposal, exceptions,
 * changes made while publishing, and components that die while subscribed. Handlers write to a
 * shared trace, and the tests compare it with the expected sequence after each publication. The
 * buses are static and outlive a test, so the fixtures clear them around each one. A last test
 * checks the values that event records and level results hold after construction.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/events/CombatEvents.h"
#include "game/events/MetaEvents.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// A plain object as handler target. It is no component, so the bus cannot notice its end, and it
// must live as long as events are published to it.
struct Probe {
    std::vector<std::string>* trace;
    std::string name;
    // Damage 7 on the probe named a is recorded as "a:7", so one entry shows both who was called
    // and with what.
    void On(const PlayerDealtDamageEvent& e) { trace->push_back(name + ":" + std::to_string(e.Damage)); }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        CombatEvents::ClearAllSubscribers();
        MetaEvents::ClearAllSubscribers();
    }
    // Clearing afterwards as well keeps handlers that point at a test's local probes from reaching
    // the next test.
    void TearDown() override { SetUp(); }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(EventBusTest, PublishingWithoutHandlersDoesNothingAndEmptyEntriesGo) {
    CombatEvents::Publish(PlayerDealtDamageEvent(5, false));
    Probe a{&trace, "a"};
    auto sub = CombatEvents::Subscribe(&a, &Probe::On);
    EXPECT_TRUE(CombatEvents::Core().HasEntry<PlayerDealtDamageEvent>());
    sub->Dispose();
    // Removing the last handler removes the event type's entry too, not just the handler.
    EXPECT_FALSE(CombatEvents::Core().HasEntry<PlayerDealtDamageEvent>());
    CombatEvents::Publish(PlayerDealtDamageEvent(5, false));
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, HandlersRunInSubscriptionOrderAndAThrowStopsThePublication) {
    auto first = CombatEvents::Subscribe<PlayerDealtDamageEvent>([&](const PlayerDealtDamageEvent& e) {
        trace.push_back("first");
        // The kill flag serves only as a switch here, so the same subscription can run normally
        // first and throw later.
        if (e.WasKill) throw std::runtime_error("boom");
    });
    auto second = CombatEvents::Subscribe<PlayerDealtDamageEvent>(
        [&](const PlayerDealtDamageEvent&) { trace.push_back("second"); });
    CombatEvents::Publish(PlayerDealtDamageEvent(1, false));
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    trace.clear();
    // The exception reaches the publisher, and the second handler is not called.
    EXPECT_THROW(CombatEvents::Publish(PlayerDealtDamageEvent(1, true)), std::runtime_error);
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
}

TEST_F(EventBusTest, DisposeIdentityAndClearCases) {
    Probe a{&trace, "a"}, b{&trace, "b"};
    // A, B, A again; disposing one of A's two subscriptions removes the later A.
    auto a1 = CombatEvents::Subscribe(&a, &Probe::On);
    auto b1 = CombatEvents::Subscribe(&b, &Probe::On);
    auto a2 = CombatEvents::Subscribe(&a, &Probe::On);
    a1->Dispose();
    CombatEvents::Publish(PlayerDealtDamageEvent(7, false));
    // From the list a, b, a the last a was removed although a1 was the first subscription.
    // Removing the first would have given b:7 before a:7.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:7", "b:7"}));

    // Disposing twice removes once.
    trace.clear();
    // One equal handler is still in the list, yet a1 has used up its single removal and must not
    // take it.
    a1->Dispose();
    CombatEvents::Publish(PlayerDealtDamageEvent(8, false));
    EXPECT_EQ(trace, (std::vector<std::string>{"a:8", "b:8"}));

    // After a clear, an old subscription removes an equal handler subscribed again since.
    CombatEvents::ClearAllSubscribers();
    auto a3 = CombatEvents::Subscribe(&a, &Probe::On);
    b1->Dispose();  // no equal handler now: nothing happens
    EXPECT_EQ(CombatEvents::Core().HandlerCount<PlayerDealtDamageEvent>(), 1u);
    // a2 was never disposed, so it still has its one removal, and the handler it finds is the one
    // added through a3.
    a2->Dispose();
    EXPECT_FALSE(CombatEvents::Core().HasEntry<PlayerDealtDamageEvent>());
    (void)a3;

    // The same method on another object, and distinct lambdas, are different handlers.
    Probe c{&trace, "c"};
    auto ca = CombatEvents::Subscribe(&a, &Probe::On);
    auto cc = CombatEvents::Subscribe(&c, &Probe::On);
    // Had identity been the method alone, this would have removed the later match or the wrong
    // object's handler; a must remain.
    cc->Dispose();
    trace.clear();
    CombatEvents::Publish(PlayerDealtDamageEvent(9, false));
    EXPECT_EQ(trace, (std::vector<std::string>{"a:9"}));
}

TEST_F(EventBusTest, ChangesDuringAPublicationAffectOnlyLaterOnes) {
    std::shared_ptr<IDisposable> late;
    auto first = MetaEvents::Subscribe<AddBonusStarsEvent>([&](const AddBonusStarsEvent&) {
        trace.push_back("first");
        // The guard limits the nested subscription to one, however often this handler runs.
        if (!late) {
            late = MetaEvents::Subscribe<AddBonusStarsEvent>(
                [&](const AddBonusStarsEvent&) { trace.push_back("late"); });
        }
        // The clear hits the running publication's own table, including the handler added just
        // above. The publication goes on with the handlers it started with, so second still runs
        // and late does not.
        MetaEvents::ClearAllSubscribers();
    });
    auto second = MetaEvents::Subscribe<AddBonusStarsEvent>(
        [&](const AddBonusStarsEvent&) { trace.push_back("second"); });
    MetaEvents::Publish(AddBonusStarsEvent(3));
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
    trace.clear();
    MetaEvents::Publish(AddBonusStarsEvent(3));
    // The clear has taken effect by now, so even the first handler is gone.
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, BusesHaveSeparateTablesAndRejectAMissingHandler) {
    int combat = 0, meta = 0;
    // The same event type is subscribed on both buses, so a shared table would raise both
    // counters.
    auto s1 = CombatEvents::Subscribe<LevelFinishedEvent>([&](const LevelFinishedEvent&) { ++combat; });
    auto s2 = MetaEvents::Subscribe<LevelFinishedEvent>([&](const LevelFinishedEvent& e) {
        ++meta;
        EXPECT_EQ(e.Result.StarsEarned, 3);
    });
    MetaEvents::Publish(LevelFinishedEvent(LevelResult::CreateWin(2, 5, 5, 3)));
    EXPECT_EQ(combat, 0);
    EXPECT_EQ(meta, 1);
    // An empty handler must be refused when subscribing and not when an event is published. FAIL
    // covers the case where nothing is thrown.
    try {
        (void)CombatEvents::Subscribe<PlayerWeaponFiredEvent>(EventHandler<PlayerWeaponFiredEvent>());
        FAIL() << "expected an argument error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "handler");
    }
    // The refused call must not leave an empty entry behind.
    EXPECT_FALSE(CombatEvents::Core().HasEntry<PlayerWeaponFiredEvent>());
}

namespace {

// The component counterpart of Probe: the bus can tell when it has been destroyed. It reads its
// name from its game object, so it could not run properly on a dead one.
class DamageProbe final : public engine::Component {
public:
    std::vector<std::string>* trace = nullptr;
    void On(const PlayerDealtDamageEvent& e) {
        trace->push_back(gameObject().name + ":" + std::to_string(e.Damage));
    }
};

class BusLifetimeTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CombatEvents::ClearAllSubscribers();
    }
    // The handlers go first, while the components they point at still exist; only then is the
    // engine torn down.
    void TearDown() override {
        CombatEvents::ClearAllSubscribers();
        EngineTest::TearDown();
    }
    DamageProbe& Make(const char* name) {
        DamageProbe& p = engine::GameObject::Create(name).AddComponent<DamageProbe>();
        p.trace = &trace;
        return p;
    }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(BusLifetimeTest, ADestroyedComponentsHandlerIsSkippedAndDropped) {
    DamageProbe& a = Make("a");
    DamageProbe& b = Make("b");
    Probe plain{&trace, "plain"};
    // Nobody disposes a's and b's subscriptions: the bus must notice that they died.
    auto sa = CombatEvents::Subscribe(&a, &DamageProbe::On);
    auto sb = CombatEvents::Subscribe(&b, &DamageProbe::On);
    auto sp = CombatEvents::Subscribe(&plain, &Probe::On);
    auto killer = CombatEvents::Subscribe<PlayerDealtDamageEvent>([&](const PlayerDealtDamageEvent& e) {
        if (e.WasKill) engine::DestroyImmediate(&b.gameObject());  // b's handler comes later in this list
    });
    // Subscribed after the killer on purpose, so that b has one handler before and one after the
    // moment of its destruction.
    auto sb2 = CombatEvents::Subscribe(&b, &DamageProbe::On);
    CombatEvents::Publish(PlayerDealtDamageEvent(1, false));
    EXPECT_EQ(trace, (std::vector<std::string>{"a:1", "b:1", "plain:1", "b:1"}));

    trace.clear();
    // The order is a, b, plain, killer, b. The killer destroys b as the fourth, so the fifth
    // handler is skipped within the same publication.
    CombatEvents::Publish(PlayerDealtDamageEvent(2, true));
    EXPECT_EQ(trace, (std::vector<std::string>{"a:2", "b:2", "plain:2"})) << "b died mid-publication";
    // Both of b's handlers are dropped from the five, including the one that had already run,
    // which leaves a, plain and the killer.
    EXPECT_EQ(CombatEvents::Core().HandlerCount<PlayerDealtDamageEvent>(), 3u);

    // Unlike DestroyImmediate above, this destruction needs the following step to take effect.
    engine::Destroy(&a.gameObject());
    Step();
    trace.clear();
    CombatEvents::Publish(PlayerDealtDamageEvent(3, false));
    EXPECT_EQ(trace, (std::vector<std::string>{"plain:3"}));
    // Only plain and the killer are left.
    EXPECT_EQ(CombatEvents::Core().HandlerCount<PlayerDealtDamageEvent>(), 2u);
    sa->Dispose();  // late disposal of a dropped handler changes nothing
    sb->Dispose();
    EXPECT_EQ(CombatEvents::Core().HandlerCount<PlayerDealtDamageEvent>(), 2u);
    sp->Dispose();
    killer->Dispose();
    EXPECT_FALSE(CombatEvents::Core().HasEntry<PlayerDealtDamageEvent>());
}

// Covers blank shake ids, which become a general one, and negative intensities, which become zero.
// An ordinary id and an intensity above 1, such as 2, pass unchanged.
TEST(EventRecords, NormalisingConstructorsAndFixedValues) {
    struct ShakeCase {
        const char* id;
        float intensity;
        const char* expectedId;
        float expectedIntensity;
    };
    const ShakeCase cases[] = {
        {"", -1.f, "impact.generic", 0.f},
        {"  \t", 0.f, "impact.generic", 0.f},
        {nullptr, 2.f, "impact.generic", 2.f},
        {"mg.shot", 0.5f, "mg.shot", 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id ? c.id : "null");
        CameraShakeRequestedEvent e(c.id, c.intensity);
        EXPECT_EQ(e.ShakeId, c.expectedId);
        EXPECT_EQ(e.IntensityMultiplier, c.expectedIntensity);
    }
    // Giving a projectile type selects the WeaponType target by itself, while the two fixed values
    // carry Bullet as their type.
    const ArsenalCameraFocusEvent rocket(ProjectileType::Rocket);
    EXPECT_EQ(rocket.Target, ArsenalCameraTarget::WeaponType);
    EXPECT_EQ(rocket.Type, ProjectileType::Rocket);
    EXPECT_EQ(ArsenalCameraFocusEvent::MenuIdle.Target, ArsenalCameraTarget::MenuIdle);
    EXPECT_EQ(ArsenalCameraFocusEvent::MenuIdle.Type, ProjectileType::Bullet);
    EXPECT_EQ(ArsenalCameraFocusEvent::Default.Target, ArsenalCameraTarget::Default);
    EXPECT_EQ(ArsenalCameraFocusEvent::Default.Type, ProjectileType::Bullet);

    // Sizes are checked at compile time and the number of one enumerator at run time, so
    // reordering or widening these enums shows up here.
    static_assert(sizeof(BuffId) == 1 && sizeof(PlayerShotEventId) == 1 && sizeof(ArsenalCameraTarget) == 1);
    EXPECT_EQ(std::to_string(static_cast<int>(BuffId::EnemyWeakenedSpawn)), "4");

    // The cast passes the null as a character pointer. A missing reason becomes an empty text, and
    // a defeat earns zero stars without being told so.
    const LevelResult lose = LevelResult::CreateLose(3, 1, 9, static_cast<const char*>(nullptr));
    EXPECT_FALSE(lose.IsWin);
    EXPECT_EQ(lose.StarsEarned, 0);
    EXPECT_EQ(lose.DefeatReason, "");
    const LevelResult win = LevelResult::CreateWin(3, 9, 9, 2);
    EXPECT_TRUE(win.IsWin);
    EXPECT_EQ(win.StarsEarned, 2);
    EXPECT_TRUE(win.DefeatReason.empty());
}
