/*
 * Checks when component hooks run, in what order, and how long objects live through scene loads,
 * activation, destruction and lookups. Test components append a line to one global log from their
 * hooks, and a test drives the engine frame by frame with Step, then compares the log with the
 * expected sequence. Log entries carry the component's label as it stood when the hook ran, so a
 * label has to be set before the hook of interest. Many tests clear the log between setup and the
 * frame under test, which leaves exact comparisons free of earlier entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all the recording components, so the order of entries is the order of hook calls
// across objects. It outlives a single test and has to be emptied before a comparison.
std::vector<std::string> g_calls;

// The entry text is built inside the hook. A component that wakes before it has a label therefore
// logs plain ".Awake" and ".OnEnable", while its later hooks show the label.
class Recorder : public Component {
public:
    std::string label;

private:
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

// A lower priority runs earlier. A plain Recorder declares none and falls between -100 and 100, so
// the expected order is Early, Mid, Recorder, Late.
class Early : public Recorder {
public:
    static constexpr int kExecutionPriority = -1000;
};
class Mid : public Recorder {
public:
    static constexpr int kExecutionPriority = -100;
};
class Late : public Recorder {
public:
    static constexpr int kExecutionPriority = 100;
};

// The label is assigned after AddComponent returns. That is early enough while a scene is being
// built or when the object is inactive, because waking comes later; on an active object at run
// time Awake and OnEnable have already logged without it.
template <typename T>
T& Add(GameObject& go, std::string label) {
    T& c = go.AddComponent<T>();
    c.label = std::move(label);
    return c;
}

// Matches by suffix and keeps log order: ".Start" picks "a.Start" out of "a.Awake", "a.Start". The
// entry must be longer than the suffix, so one logged with an empty label is dropped.
std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& c : g_calls)
        if (c.size() > hook.size() && c.compare(c.size() - hook.size(), hook.size(), hook) == 0)
            out.push_back(c);
    return out;
}

class LifecycleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes after the base SetUp, so entries left by an earlier test or logged during setup
        // don't reach the test body.
        g_calls.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, SceneLoadWakesByPriorityWithTiesInCreationOrder) {
    // Creation order is deliberately unlike priority order: "late" is created first and must wake
    // last. default1 and default2 share a priority and sit on different objects, so creation order
    // alone decides between them.
    SceneManager::RegisterScene("PriorityScene", 50, [](Scene&) {
        GameObject& a = GameObject::Create("a");
        Add<Late>(a, "late");
        Add<Recorder>(a, "default1");
        GameObject& b = GameObject::Create("b");
        Add<Mid>(b, "mid");
        Add<Recorder>(b, "default2");
        Add<Early>(b, "early");
        GameObject& hidden = GameObject::Create("hidden");
        Add<Recorder>(hidden, "inactive");
        // Switched off while the scene is still being built, before anything wakes, so "inactive"
        // must not log an Awake at all.
        hidden.SetActive(false);
    });
    auto op = SceneManager::LoadSceneAsync("PriorityScene");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone()) << "a load completes on a later frame";
    EXPECT_TRUE(g_calls.empty());
    Step();
    EXPECT_TRUE(op->isDone());
    // Awake and OnEnable run as a pair per component; the load does not wake everything first and
    // enable it afterwards. Five active components with two hooks give the ten entries compared
    // below.
    const std::vector<std::string> expectedWake = {
        "early.Awake",       "early.OnEnable", "mid.Awake",         "mid.OnEnable", "default1.Awake",
        "default1.OnEnable", "default2.Awake", "default2.OnEnable", "late.Awake",   "late.OnEnable"};
    // Stops the test if the log is short, since begin() + 10 in the next check would then run past
    // its end.
    ASSERT_GE(g_calls.size(), expectedWake.size());
    EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 10), expectedWake);
    // Every Start of the load precedes the first Update, in the same priority order.
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"early.Start", "mid.Start", "default1.Start",
                                                        "default2.Start", "late.Start"}));
    // One entry per component shows that the load, the Starts and the first Update all happen
    // within the single Step above.
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"early.Update", "mid.Update", "default1.Update",
                                                         "default2.Update", "late.Update"}));
    // Given the two orders just checked, early.Update is the first update and late.Start the last
    // start, so comparing this one pair covers them all.
    const auto firstUpdate = std::find(g_calls.begin(), g_calls.end(), "early.Update");
    const auto lastStart = std::find(g_calls.begin(), g_calls.end(), "late.Start");
    EXPECT_LT(lastStart, firstUpdate);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "inactive.Awake"), 0);
}

TEST_F(LifecycleTest, RuntimeComponentWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject& go = GameObject::Create("go");
    Step();
    Recorder& r = Add<Recorder>(go, "late-added");
    // Awake and OnEnable ran during AddComponent (the label was set after, so look at the count).
    EXPECT_EQ(g_calls.size(), 2u);
    // Drops the two unlabelled entries, so the next comparison can demand the exact contents of
    // one frame.
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late-added.Start", "late-added.Update"}));
    (void)r;
}

TEST_F(LifecycleTest, ActivationTable) {
    // In the "inactive parent" row the child is active itself but not in the hierarchy: activeSelf
    // is true, activeInHierarchy is false, and Awake waits until the parent is switched on.
    struct Case {
        const char* name;
        bool parentActive;
        bool childActive;
        bool expectAwake;
    };
    const Case cases[] = {
        {"both active", true, true, true},
        {"inactive parent", false, true, false},
        {"inactive child", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        GameObject& parent = GameObject::Create("parent");
        parent.SetActive(c.parentActive);
        GameObject& child = GameObject::Create("child", &parent.transform());
        child.SetActive(c.childActive);
        // Labelled before it can wake: a component's Awake runs inside AddComponent when active.
        child.SetActive(false);
        Add<Recorder>(child, "x");
        child.SetActive(c.childActive);
        EXPECT_EQ(child.activeSelf(), c.childActive);
        EXPECT_EQ(child.activeInHierarchy(), c.parentActive && c.childActive);
        // The log was emptied at the top of this case and x is the one recorder in it, so a single
        // entry is enough to show that x woke.
        const bool awoke = g_calls.size() >= 1;
        EXPECT_EQ(awoke, c.expectAwake);
        // Activating everything wakes it exactly once.
        parent.SetActive(true);
        // For the "both active" row these calls change nothing, and the counts below must stay at
        // 1 instead of growing with a repeated activation.
        child.SetActive(true);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "x.Awake"), 1);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "x.OnEnable"), 1);
        DestroyImmediate(&parent);
    }
}

// A component that cannot start yet leaves the start queue and comes back when it or its object is
// enabled: it starts once, on the next frame, in priority order, however long it waited and however many
// wait.
TEST_F(LifecycleTest, WaitingComponentsStartOnceWhenEnabled) {
    struct Case {
        const char* name;
        bool byObject;   // the object is switched off, not the component
        int waitFrames;  // frames it waits switched off
        bool flicker;    // switched on and off again before the frame it finally wakes in
    };
    const Case cases[] = {
        {"component disabled before its first frame", false, 0, false},
        {"component disabled for many frames", false, 5, false},
        {"object inactive for many frames", true, 5, false},
        {"enabled, disabled and enabled between two frames", false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // More than the start queue sorts in place, so the waiting ones would cost a buffer every frame.
        constexpr int kWaiting = 80;
        GameObject& holder = GameObject::Create("holder");
        std::vector<Recorder*> waiting;
        for (int i = 0; i < kWaiting; ++i) {
            GameObject& go = GameObject::Create("w", &holder.transform());
            Recorder& r = Add<Recorder>(go, "w" + std::to_string(i));
            // The component was added to an active object, so it has already woken and is due to
            // start. Switching it off here, before any Step, is what makes it wait.
            if (c.byObject)
                go.SetActive(false);
            else
                r.SetEnabled(false);
            waiting.push_back(&r);
        }
        // Stays enabled under the holder and so starts during the waiting frames. It is the
        // control: its Start must not appear again when the others finally get theirs.
        Late& late = Add<Late>(holder, "late");
        // The bound is inclusive, so waitFrames 0 still runs one frame and 5 runs six. Without
        // that frame the first case would never pass through the start queue while disabled.
        for (int f = 0; f <= c.waitFrames; ++f) Step();
        g_calls.clear();
        for (Recorder* r : waiting) {
            // Flips the same switch that put the component to waiting, either its object or the
            // component itself, so both routes back into the start queue are covered.
            auto set = [&](bool on) {
                if (c.byObject)
                    r->gameObject().SetActive(on);
                else
                    r->SetEnabled(on);
            };
            set(true);
            // On, off and on again with no frame between enables the component twice before the
            // next Step. The count of exactly 80 starts below fails if that queues it twice.
            if (c.flicker) {
                set(false);
                set(true);
            }
        }
        Step();
        const std::vector<std::string> starts = Only(".Start");
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(kWaiting));
        // All share one priority and were enabled in creation order, so the starts must read w0,
        // w1 and so on up to w79.
        for (int i = 0; i < kWaiting; ++i) EXPECT_EQ(starts[i], "w" + std::to_string(i) + ".Start");
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "late.Start"), 0) << "started long before";
        Step();
        EXPECT_EQ(Only(".Start").size(), static_cast<std::size_t>(kWaiting)) << "each starts once";
        // One update in the frame that started it and one in the frame after. A component that
        // updated a frame late would show 1.
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "w0.Update"), 2);
        (void)late;
        // Takes the waiting objects and "late" away with the holder, so the next case can reuse
        // the same labels without old components logging too.
        DestroyImmediate(&holder);
    }
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheUpdatePhase) {
    GameObject& go = GameObject::Create("victim");
    GameObject& child = GameObject::Create("child", &go.transform());
    Recorder& r = Add<Recorder>(go, "v");
    Ref<GameObject> goRef(go);
    Ref<GameObject> childRef(child);
    Ref<Recorder> compRef(r);
    // Gets Awake, OnEnable and Start out of the way, so the frame under test logs nothing of v but
    // its update and its end.
    Step();

    class Killer : public Component {
    public:
        Ref<GameObject> target;
        bool sawAliveAfterDestroy = false;

    private:
        // Looks at the target right after asking for its destruction, in the same call. In later
        // frames Get returns null and the body is skipped.
        void Update() override {
            if (GameObject* t = target.Get()) {
                Destroy(t);
                sawAliveAfterDestroy = target.Get() != nullptr;
            }
        }
    };
    GameObject& k = GameObject::Create("killer");
    Killer& killer = k.AddComponent<Killer>();
    killer.target = goRef;
    g_calls.clear();
    Step();
    EXPECT_TRUE(killer.sawAliveAfterDestroy) << "still alive within the frame that destroyed it";
    EXPECT_EQ(goRef.Get(), nullptr);
    EXPECT_EQ(childRef.Get(), nullptr) << "children go with their parent";
    EXPECT_EQ(compRef.Get(), nullptr);
    // v was created before the killer and shares its priority, so it updates first; its OnDisable
    // and OnDestroy follow once the update phase is over.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"v.Update", "v.OnDisable", "v.OnDestroy"}));
    // A list keyed by the object still finds its entry; reaching through the ref is a caller's fault.
    EXPECT_TRUE(compRef.Refers(&r));
    // A ref whose object is gone gives null from Get yet does not count as referring to null, and
    // a ref that was never set does not match r.
    EXPECT_FALSE(compRef.Refers(nullptr));
    EXPECT_FALSE(Ref<Recorder>().Refers(&r));
#ifndef NDEBUG
    // The threadsafe style starts the test program afresh for the death check instead of just
    // forking. The check is built only where asserts are, without NDEBUG.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)compRef->IsAlive(), "the object is gone");
#endif
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject& go = GameObject::Create("timed");
    Ref<GameObject> ref(go);
    Destroy(&go, 0.5f);
    Step(20, 0.02);  // 0.4 s
    EXPECT_NE(ref.Get(), nullptr);
    // Brings the total to 26 × 0.02 = 0.52 s. Stopping at 25 frames would land on 0.5 s itself,
    // where rounding could decide the result.
    Step(6, 0.02);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, SingleLoadKeepsPersistentObjectsAndDropsTheRest) {
    SceneManager::RegisterScene("First", 60, [](Scene&) {
        GameObject& keep = GameObject::Create("keeper");
        Add<Recorder>(keep, "keeper");
        DontDestroyOnLoad(&keep);
        Add<Recorder>(GameObject::Create("temp"), "temp");
    });
    SceneManager::RegisterScene("Second", 61, [](Scene&) { GameObject::Create("fresh"); });
    (void)SceneManager::LoadSceneAsync("First");
    Step();
    // The keeper is created inside the scene's builder, so the test has to search for it by label.
    // A Ref is used because it can tell after the second load whether the component still exists.
    Ref<Recorder> keeper;
    for (Recorder* r : FindAll<Recorder>())
        if (r->label == "keeper") keeper = r;
    ASSERT_TRUE(keeper);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "keeper.Awake"), 1);
    EXPECT_EQ(FindAll<Recorder>().size(), 2u);
    g_calls.clear();
    (void)SceneManager::LoadSceneAsync("Second", LoadSceneMode::Single);
    Step();
    EXPECT_TRUE(keeper) << "persistent object survives";
    EXPECT_EQ(FindAll<Recorder>().size(), 1u);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "temp.OnDestroy"), g_calls.end());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Second");
    EXPECT_FALSE(SceneManager::IsLoaded("First"));
}

TEST_F(LifecycleTest, ActiveSceneChangeNamesTheSceneThatWasActive) {
    SceneManager::RegisterScene("Before", 62, [](Scene&) { GameObject::Create("a"); });
    SceneManager::RegisterScene("After", 63, [](Scene&) { GameObject::Create("b"); });
    std::vector<std::string> changes;
    // A null scene is written as an empty name, which is why the first change, with nothing active
    // before it, reads " -> Before".
    auto onChanged = [&](Scene* previous, Scene* next) {
        changes.push_back((previous ? previous->name() : std::string()) + " -> " +
                          (next ? next->name() : std::string()));
    };
    SceneManager::activeSceneChanged += onChanged;
    (void)SceneManager::LoadSceneAsync("Before");
    Step();
    (void)SceneManager::LoadSceneAsync("After", LoadSceneMode::Single);
    Step();
    (void)SceneManager::LoadSceneAsync("After", LoadSceneMode::Single);  // a reload of the active scene
    Step();
    // The event is static and the handler refers to locals of this test, so it must be emptied
    // before the test returns.
    SceneManager::activeSceneChanged.Clear();
    EXPECT_EQ(changes, (std::vector<std::string>{" -> Before", "Before -> After", "After -> After"}));
}

TEST_F(LifecycleTest, AdditiveLoadAndUnload) {
    SceneManager::RegisterScene("Base", 70, [](Scene&) { GameObject::Create("base"); });
    SceneManager::RegisterScene("Extra", 71,
                                [](Scene&) { Add<Recorder>(GameObject::Create("extra"), "extra"); });
    int loaded = 0;
    auto onLoaded = [&](Scene&, LoadSceneMode) { ++loaded; };
    SceneManager::sceneLoaded += onLoaded;
    (void)SceneManager::LoadSceneAsync("Base");
    (void)SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // Both loads finish in this one frame, in the order requested. The additive one leaves Base
    // active.
    Step();
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Base");
    // Makes Extra active first, so that unloading it also shows the active scene falling back to
    // Base.
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("Extra")));
    auto unload = SceneManager::UnloadSceneAsync("Extra");
    ASSERT_TRUE(unload);
    Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_FALSE(SceneManager::IsLoaded("Extra"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Base");
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "extra.OnDestroy"), g_calls.end());
    EXPECT_FALSE(SceneManager::LoadSceneAsync("Nowhere"));
    SceneManager::sceneLoaded.Clear();
    // One call per finished load; neither the unload nor the request for an unregistered name adds
    // to it.
    EXPECT_EQ(loaded, 2);
}

TEST_F(LifecycleTest, LookupsOnSelfParentsAndChildren) {
    GameObject& root = GameObject::Create("root");
    Add<Recorder>(root, "root");
    GameObject& mid = GameObject::Create("mid", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &mid.transform());
    Add<Recorder>(leaf, "leaf");
    GameObject& off = GameObject::Create("off", &root.transform());
    Add<Recorder>(off, "off");
    off.SetActive(false);
    // GetComponent looks at the object itself and mid has none, while the parent lookup climbs on
    // to root.
    EXPECT_EQ(mid.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(mid.GetComponentInParent<Recorder>()->label, "root");
    // The search includes root itself: root and leaf make 2, and counting the inactive "off" makes
    // 3.
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(false).size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 3u);
    EXPECT_EQ(root.transform().Find("mid/leaf"), &leaf.transform());
    EXPECT_EQ(FindAll<Recorder>(false).size(), 2u);
    EXPECT_EQ(FindAll<Recorder>(true).size(), 3u);
}

namespace {

// Logs the bare label for an update, so a frame's order reads as a plain list. The other hooks
// keep their suffixes, which makes a destroy stand out in it.
class Ordered : public Recorder {
    void Update() override { g_calls.push_back(label); }
};
class OrderedEarly : public Ordered {
public:
    static constexpr int kExecutionPriority = -10;
};
class OrderedLate : public Ordered {
public:
    static constexpr int kExecutionPriority = 10;
};

// Destroys its target at once from inside the update walk.
class Reaper : public Component {
public:
    Ref<GameObject> target;

private:
    // Once the target is destroyed Get returns null, so the reaper acts a single time and then
    // idles.
    void Update() override {
        if (GameObject* t = target.Get()) DestroyImmediate(t);
    }
};

}  // namespace

TEST_F(LifecycleTest, UpdateOrderHoldsThroughDestroysAndNewcomers) {
    GameObject& reaper = GameObject::Create("reaper");  // early in its priority's walk
    Reaper& reap = reaper.AddComponent<Reaper>();
    std::vector<GameObject*> objects;
    // The sign of kind picks the priority: -10, the default or 10. Positions in objects follow the
    // calls to make, so index 0 is n1, 4 is l2 and 5 is n3.
    auto make = [&](const std::string& label, int kind) {
        GameObject& go = GameObject::Create(label);
        if (kind < 0) Add<OrderedEarly>(go, label);
        if (kind == 0) Add<Ordered>(go, label);
        if (kind > 0) Add<OrderedLate>(go, label);
        objects.push_back(&go);
    };
    make("n1", 0);
    make("l1", 1);
    make("e1", -1);
    make("n2", 0);
    make("l2", 1);
    make("n3", 0);
    make("e2", -1);
    Step();
    reap.target = objects[5];  // n3, later in the walk than the reaper
    g_calls.clear();
    Step();
    // The reaper was created first among the default priority, so it runs after e1 and e2 and
    // before n1. n3's end is logged at that point and its own update never comes.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"e1", "e2", "n3.OnDisable", "n3.OnDestroy", "n1", "n2", "l1", "l2"}))
        << "destroyed mid-walk: skipped from then on";
    Destroy(objects[0]);
    Destroy(objects[4]);
    make("e3", -1);
    make("n4", 0);
    make("l3", 1);
    Step();  // the newcomers start
    g_calls.clear();
    Step();
    // n1 and l2 are gone, and the newcomers join the end of their own priority group, not the end
    // of the whole walk: e3 after e2, n4 after n2, l3 after l1.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"e1", "e2", "e3", "n2", "n4", "l1", "l3"}));
    EXPECT_EQ(Lifecycle::UpdatableCount(), 8u);  // seven labelled components and the reaper
}

namespace {

// Does not derive from Component, so a lookup by this type has to find components through an
// interface they also implement.
class IMarked {
public:
    virtual ~IMarked() = default;
};
class Marked final : public Recorder, public IMarked {};

}  // namespace

TEST_F(LifecycleTest, FindAllKeepsSceneOrderAndSeesInterfacesAndDestroys) {
    SceneManager::RegisterScene("FindA", 90, [](Scene&) {
        Add<Recorder>(GameObject::Create("a1"), "a1");
        GameObject& a2 = GameObject::Create("a2");
        Add<Marked>(a2, "a2.marked");
        Add<Recorder>(a2, "a2.plain");
        Add<Marked>(GameObject::Create("a3", &a2.transform()), "a3");
    });
    SceneManager::RegisterScene("FindB", 91, [](Scene&) {
        Add<Marked>(GameObject::Create("b1"), "b1");
        GameObject& keep = GameObject::Create("keep");
        Add<Recorder>(keep, "keep");
        DontDestroyOnLoad(&keep);
        Add<Recorder>(GameObject::Create("b2"), "b2");
    });
    (void)SceneManager::LoadSceneAsync("FindA");
    (void)SceneManager::LoadSceneAsync("FindB", LoadSceneMode::Additive);
    Step();
    // An IMarked pointer has no label, so it is cast across to the Recorder part of the same
    // object. That works at run time because IMarked has a virtual function.
    auto labels = [](const auto& found) {
        std::vector<std::string> out;
        for (auto* c : found) out.push_back(dynamic_cast<Recorder*>(c)->label);
        return out;
    };
    EXPECT_EQ(labels(FindAll<Recorder>()),
              (std::vector<std::string>{"a1", "a2.marked", "a2.plain", "a3", "b1", "b2", "keep"}))
        << "scenes in load order, the persistent one last";
    EXPECT_EQ(labels(FindAll<IMarked>()), (std::vector<std::string>{"a2.marked", "a3", "b1"}));
    EXPECT_EQ(dynamic_cast<Recorder*>(FindFirst<IMarked>())->label, "a2.marked");

    // Index 1 is a2, as a1 comes first and a3 is a child, not a root. Switching a2 off hides its
    // own components and a3's from the default search.
    GameObject* a2 = SceneManager::GetSceneByName("FindA")->GetRootGameObjects()[1];
    a2->SetActive(false);
    EXPECT_EQ(labels(FindAll<IMarked>()), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(labels(FindAll<IMarked>(true)), (std::vector<std::string>{"a2.marked", "a3", "b1"}));
    // Destroys one component, not the object: a2.plain and the child a3 are still there in the
    // later lists.
    Destroy(a2->GetComponent<Marked>());
    EXPECT_EQ(FindAll<IMarked>(true).size(), 3u) << "a pending destroy is still found";
    Step();
    EXPECT_EQ(labels(FindAll<IMarked>(true)), (std::vector<std::string>{"a3", "b1"}));
    (void)SceneManager::UnloadSceneAsync("FindB");
    Step();
    // b1 and b2 went with their scene, while "keep" was built by the same scene and stays because
    // it had been made persistent.
    EXPECT_EQ(labels(FindAll<Recorder>(true)), (std::vector<std::string>{"a1", "a2.plain", "a3", "keep"}));
    EXPECT_EQ(FindFirst<Marked>(), nullptr) << "a3 sits under an inactive parent";
}
