/*
 * Takes pooled objects through acquiring, releasing, misuse, destruction and scene changes. Spark
 * logs its hooks and runs an endless routine, which shows whether an object was built anew or only
 * switched back on, and whether its work stopped while parked. A released object waits inactive
 * under the pool's own parent object, and Acquire places it before switching it on. The tests
 * follow ownership through the parked and out counts and through Refs that turn empty when their
 * object is destroyed.
 */
#include "engine/scene/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

// A pooled effect: OnEnable and OnDisable are its reset points.
class Spark final : public Component {
public:
    int hits = 0;
    // Not reset in OnEnable, unlike hits, so growth after a second Acquire proves that the routine
    // was started again.
    int ticks = 0;
    Vec3 positionOnEnable{0.f};

private:
    void Awake() override { g_calls.push_back("Awake"); }
    void OnEnable() override {
        g_calls.push_back("OnEnable");
        hits = 0;
        positionOnEnable = transform().position();
        // Started here and not in Awake: parking stops the routine and Awake does not run a second
        // time, so a reused object would otherwise stay idle.
        StartRoutine(Tick());
    }
    void OnDisable() override { g_calls.push_back("OnDisable"); }
    void OnDestroy() override { g_calls.push_back("OnDestroy"); }
    Routine Tick() {
        for (;;) {
            ++ticks;
            // Hands control back until the next frame; without it the endless loop would never
            // return.
            co_await NextFrame();
        }
    }
};

// The builder runs for each object a pool has to make. Two pools given equal templates still own
// separate objects.
ObjectTemplate SparkTemplate() {
    return ObjectTemplate("Spark", [](GameObject& root) {
        root.AddComponent<Spark>();
        GameObject::Create("Glow", &root.transform());
    });
}

const Quat kIdentity(1.f, 0.f, 0.f, 0.f);

class ObjectPoolTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls.clear();
    }
};

}  // namespace

TEST_F(ObjectPoolTest, AcquireReusesWhatReleaseParkedAndResetsItThroughItsHooks) {
    ObjectPool pool(SparkTemplate());
    GameObject& first = pool.Acquire(Vec3(1.f, 0.f, 0.f), kIdentity);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Awake", "OnEnable"}));
    Spark* spark = first.GetComponent<Spark>();
    // A leftover from the first use, which the second Acquire must have set back to 0.
    spark->hits = 5;
    Step(3);
    const int ticks = spark->ticks;
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(pool.OutCount(), 1);

    g_calls.clear();
    pool.Release(first);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnDisable"}));
    EXPECT_FALSE(first.activeInHierarchy());
    ASSERT_NE(first.transform().parent(), nullptr);
    EXPECT_EQ(first.transform().parent()->gameObject().name, "Spark (pool)");
    // The parent itself is inactive, so whatever is parked below it is inactive in the hierarchy.
    EXPECT_FALSE(first.transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(pool.ParkedCount(), 1);
    EXPECT_EQ(pool.OutCount(), 0);
    Step(3);
    EXPECT_EQ(spark->ticks, ticks) << "a parked object's routines are stopped";

    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition(Vec3(0.f, 10.f, 0.f));
    g_calls.clear();
    GameObject& again = pool.Acquire(Vec3(4.f, 5.f, 6.f), kIdentity, &holder.transform());
    EXPECT_EQ(&again, &first) << "the parked object comes back";
    EXPECT_EQ(g_calls, (std::vector<std::string>{"OnEnable"})) << "no second Awake";
    EXPECT_EQ(spark->hits, 0);
    // The position is in world space: under a holder at height 10 the object stands at y = 5, not
    // 15.
    EXPECT_TRUE(math::Approximately(spark->positionOnEnable, Vec3(4.f, 5.f, 6.f)))
        << "placed before OnEnable";
    EXPECT_EQ(again.transform().parent(), &holder.transform());
    EXPECT_TRUE(again.activeInHierarchy());
    Step();
    EXPECT_GT(spark->ticks, ticks) << "its routine runs again";

    GameObject& second = pool.Acquire(Vec3(0.f), kIdentity);
    EXPECT_NE(&second, &first) << "none parked: a new one is built";
    EXPECT_EQ(pool.OutCount(), 2);
}

TEST_F(ObjectPoolTest, MisuseIsLoggedAndChangesNothing) {
    ObjectPool pool(SparkTemplate());
    ObjectPool other(SparkTemplate());
    GameObject& mine = pool.Acquire(Vec3(0.f), kIdentity);
    GameObject& theirs = other.Acquire(Vec3(0.f), kIdentity);
    GameObject& stranger = GameObject::Create("Stranger");
    // Puts one object in the pool, so every case below must leave the parked count at 1.
    pool.Release(mine);
    struct Case {
        const char* name;
        GameObject* object;
        const char* line;
    };
    const Case cases[] = {
        {"released twice", &mine, "was released twice"},
        {"another pool's", &theirs, "was not made by this pool"},
        {"never pooled", &stranger, "was not made by this pool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        g_calls.clear();
        const bool wasActive = c.object->activeInHierarchy();
        pool.Release(*c.object);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(c.object->activeInHierarchy(), wasActive);
        EXPECT_EQ(pool.ParkedCount(), 1);
    }
    EXPECT_EQ(&pool.Acquire(Vec3(0.f), kIdentity), &mine);
    // A second release that had stored the object twice would leave one entry here.
    EXPECT_EQ(pool.ParkedCount(), 0);
}

TEST_F(ObjectPoolTest, ObjectsDestroyedWhileOutAreForgotten) {
    ObjectPool pool(SparkTemplate());
    pool.Prewarm(2);
    EXPECT_EQ(pool.ParkedCount(), 2);
    EXPECT_TRUE(g_calls.empty()) << "prewarmed objects wake on their first Acquire";
    GameObject& a = pool.Acquire(Vec3(0.f), kIdentity);
    Ref<GameObject> aRef(a);
    // The object lives on until the end of the frame, so the Release that follows still gets a
    // valid reference.
    Destroy(&a);
    pool.Release(a);  // destroyed later this frame: the pool lets it go
    EXPECT_TRUE(log.Lines().empty());
    Step();
    EXPECT_FALSE(aRef);
    EXPECT_EQ(pool.OutCount(), 0);
    // The one left from the prewarm; the object released while its destroy was pending was not
    // parked.
    EXPECT_EQ(pool.ParkedCount(), 1);
    // Many destroyed while out: the pool keeps no record of them.
    for (int i = 0; i < 200; ++i) Destroy(&pool.Acquire(Vec3(0.f), kIdentity));
    // Carries out all 200 destroys: one object came from the pool and 199 were built.
    Step();
    EXPECT_EQ(pool.OutCount(), 0);
    EXPECT_EQ(pool.ParkedCount(), 0);
    GameObject& fresh = pool.Acquire(Vec3(0.f), kIdentity);
    EXPECT_TRUE(fresh.activeInHierarchy());
}

TEST_F(ObjectPoolTest, APoolOutlivedByItsSceneOrOutlivingItLeavesNothingBehind) {
    SceneManager::RegisterScene("PoolA", 80, [](Scene&) { GameObject::Create("a"); });
    SceneManager::RegisterScene("PoolB", 81, [](Scene&) { GameObject::Create("b"); });
    (void)SceneManager::LoadSceneAsync("PoolA");
    Step();
    // Held by pointer so that the test can end the pool at a chosen moment, while some of its
    // objects are still out.
    auto pool = std::make_unique<ObjectPool>(SparkTemplate(), 3);
    Ref<GameObject> out(pool->Acquire(Vec3(0.f), kIdentity));
    Ref<GameObject> parked(pool->Acquire(Vec3(0.f), kIdentity));
    pool->Release(*parked);
    (void)SceneManager::LoadSceneAsync("PoolB");
    Step();
    EXPECT_FALSE(out) << "objects go with their scene";
    EXPECT_FALSE(parked);
    EXPECT_EQ(pool->ParkedCount(), 0);
    EXPECT_EQ(pool->OutCount(), 0);
    GameObject& again = pool->Acquire(Vec3(0.f), kIdentity);
    EXPECT_EQ(again.scene()->name(), "PoolB") << "the pool starts over in the scene now being played";
    Ref<GameObject> outInB(again);
    Ref<GameObject> spare(pool->Acquire(Vec3(0.f), kIdentity));
    pool->Release(*spare);
    pool.reset();
    Step();
    EXPECT_FALSE(spare) << "the pool's parked objects go with it";
    EXPECT_TRUE(outInB) << "one out in the world stays";
    // Inactive objects are counted too, so a single Spark means that no parked one is left hidden.
    EXPECT_EQ(FindAll<Spark>(true).size(), 1u);
}

TEST_F(ObjectPoolTest, AnObjectThatEndsItselfGoesBackToItsPoolOrIsDestroyed) {
    auto pool = std::make_unique<ObjectPool>(SparkTemplate());
    GameObject& pooled = pool->Acquire(Vec3(0.f), kIdentity);
    // No pool is named in the call; the object leads back to the pool that made it.
    ObjectPool::ReleaseOrDestroy(pooled);
    EXPECT_EQ(pool->ParkedCount(), 1);
    Ref<GameObject> orphan(pool->Acquire(Vec3(0.f), kIdentity));
    pool.reset();  // the object is out: it stays, with no pool to go back to
    Step();
    ASSERT_TRUE(orphan);
    // With its pool gone the object is destroyed instead, and deferred, hence the Step before the
    // check.
    ObjectPool::ReleaseOrDestroy(*orphan);
    Step();
    EXPECT_FALSE(orphan);
    GameObject& plain = GameObject::Create("plain");
    Ref<GameObject> plainRef(plain);
    ObjectPool::ReleaseOrDestroy(plain);
    Step();
    EXPECT_FALSE(plainRef);
    // Objects without a pool are an accepted case here, while Release logs a line for them.
    EXPECT_TRUE(log.Lines().empty());
}
