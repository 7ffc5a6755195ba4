/*
 * Drives coroutine routines through simulated frames and checks when each kind of wait resumes and
 * what brings a routine to an end. The small coroutines report progress through references to
 * counters, flags and traces that the test owns, so those must outlive the routine that writes to
 * them. A test starts routines on a Host, calls Step to advance frames and then compares the
 * values. The harder cases stop routines from inside themselves, while a frame is being destroyed,
 * and after their owner's place has been taken by a new object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/routine/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {};

class RoutineTest : public testing_support::EngineTest {};

// Never finishes by itself, so it has to be stopped. The count is one for the start plus one for
// each frame it is resumed in.
Routine Counter(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

// The awaiter is taken by value, so it lives in the coroutine frame for as long as the wait lasts.
// The same helper serves timed waits, predicates, operations and the end of a frame.
Routine WaitThenMark(WaitAwaiter wait, bool& done) {
    co_await std::move(wait);
    done = true;
}

// The numbers spell the expected order: the parent writes 1, the child 2 and, a frame later, 3,
// and the parent 4 once the child has ended.
Routine Child(std::vector<int>& trace) {
    trace.push_back(2);
    co_await NextFrame();
    trace.push_back(3);
}

Routine Parent(std::vector<int>& trace) {
    trace.push_back(1);
    co_await Child(trace);
    trace.push_back(4);
}

}  // namespace

TEST_F(RoutineTest, FirstStepRunsAtOnceAndZeroSecondsStillYieldsAFrame) {
    Host& h = GameObject::Create("h").AddComponent<Host>();
    int steps = 0;
    h.StartRoutine(Counter(steps));
    EXPECT_EQ(steps, 1);
    Step();
    EXPECT_EQ(steps, 2);

    bool done = false;
    h.StartRoutine(WaitThenMark(Seconds(0), done));
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    Host& h = GameObject::Create("h").AddComponent<Host>();
    bool game = false, real = false;
    h.StartRoutine(WaitThenMark(Seconds(0.5), game));
    h.StartRoutine(WaitThenMark(RealSeconds(0.5), real));
    // Set after both waits have begun, so the freeze has to reach a wait already under way.
    Time::SetTimeScale(0.f);
    Step(60, 1.0 / 60);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    Time::SetTimeScale(1.f);
    // 31 frames of 1/60 s come to about 0.517 s. Thirty would land right on 0.5, where rounding
    // could decide the result.
    Step(31, 1.0 / 60);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
    GameObject& go = GameObject::Create("h");
    Host& h = go.AddComponent<Host>();
    int steps = 0;
    RoutineHandle handle = h.StartRoutine(Counter(steps));
    h.SetEnabled(false);
    Step();
    EXPECT_EQ(steps, 2);
    go.SetActive(false);
    // The handle reports the stop at once, with no frame in between.
    EXPECT_FALSE(Routines::IsRunning(handle));
    Step(3);
    EXPECT_EQ(steps, 2);
    go.SetActive(true);
    Step();
    EXPECT_EQ(steps, 2) << "a stopped routine does not come back with its object";
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    GameObject& go = GameObject::Create("h");
    int steps = 0;
    go.AddComponent<Host>().StartRoutine(Counter(steps));
    Destroy(&go);
    Step();
    // Read after the frame that carries out the destruction, so the test does not depend on
    // whether the routine still gets a step in it.
    const int after = steps;
    Step(3);
    EXPECT_EQ(steps, after);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheAwaitingOneGoesOn) {
    Host& h = GameObject::Create("h").AddComponent<Host>();
    std::vector<int> trace;
    RoutineHandle handle = h.StartRoutine(Parent(trace));
    // The first step runs straight through the parent into the child and stops at the child's
    // NextFrame.
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));
    Step();
    // One frame yields both 3 and 4: the parent goes on in the same frame in which the child ends.
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(Routines::IsRunning(handle));
}

TEST_F(RoutineTest, UntilAndAwaitAndEndOfFrame) {
    Host& h = GameObject::Create("h").AddComponent<Host>();
    bool flag = false, untilDone = false, opDone = false, eofDone = false;
    // Shared with the waiting routine, so that the test can complete it later.
    auto op = std::make_shared<AsyncOperation>();
    h.StartRoutine(WaitThenMark(Until([&] { return flag; }), untilDone));
    h.StartRoutine(WaitThenMark(Await(op), opDone));
    h.StartRoutine(WaitThenMark(EndOfFrame(), eofDone));
    Step();
    EXPECT_FALSE(untilDone);
    EXPECT_FALSE(opDone);
    // The end of the frame falls within the same Step, while the other two waits stay pending.
    EXPECT_TRUE(eofDone);
    flag = true;
    op->Complete();
    Step();
    EXPECT_TRUE(untilDone);
    EXPECT_TRUE(opDone);
}

TEST_F(RoutineTest, StoppingFromInsideTheRoutineItselfIsSafe) {
    GameObject& go = GameObject::Create("h");
    Host& h = go.AddComponent<Host>();
    int after = 0;
    // The state comes in as parameters, which the coroutine frame keeps; captures would live in
    // the lambda object instead.
    auto selfStop = [](GameObject& g, int& a) -> Routine {
        co_await NextFrame();
        g.SetActive(false);  // stops this very routine while it runs
        // Still runs, because a stop does not cut short the step in progress. The routine is then
        // never resumed from the next co_await, so the count stays at 1.
        ++a;
        co_await NextFrame();
        ++a;
    };
    h.StartRoutine(selfStop(go, after));
    Step(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Routines::Count(), 0u);
}

namespace {

// Starts a routine on its owner when its frame is destroyed, as a cleanup that schedules a follow-up might.
struct RestartOnUnwind {
    Component* owner;
    int* restarted;
    ~RestartOnUnwind() {
        // Counted once here and once more by the first step of the Counter started on the same
        // int, which makes 2.
        ++*restarted;
        owner->StartRoutine(Counter(*restarted));
    }
};

Routine Guarded(Component* owner, int& restarted, int& steps) {
    // A local of the coroutine frame: since the loop never ends, its destructor runs when the
    // frame is destroyed.
    RestartOnUnwind guard{owner, &restarted};
    for (;;) {
        ++steps;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(RoutineTest, StoppingOneOwnersRoutinesLeavesTheOthersAndSurvivesReentry) {
    std::vector<Host*> hosts;
    // Given its full size up front, because each Counter keeps a reference to an element and a
    // reallocation would leave it dangling.
    std::vector<int> steps(4, 0);
    for (int i = 0; i < 4; ++i) {
        hosts.push_back(&GameObject::Create("h").AddComponent<Host>());
        hosts.back()->StartRoutine(Counter(steps[static_cast<std::size_t>(i)]));
    }
    int restarted = 0;
    int guardedSteps = 0;
    hosts[1]->StartRoutine(Guarded(hosts[1], restarted, guardedSteps));
    Step();
    hosts[1]->StopAllRoutines();
    EXPECT_EQ(restarted, 2) << "the unwinding frame ran its cleanup, whose routine took its first step";
    // What remains is one Counter each on hosts 0, 2 and 3. Host 1 has lost its Counter, the
    // guarded routine and the one that routine's cleanup started.
    EXPECT_EQ(Routines::Count(), 3u) << "one started while its owner's are being stopped is stopped too";
    Destroy(&hosts[2]->gameObject());
    Step();
    // Taken one frame after the Destroy, so host 2's count should be final by now.
    const std::vector<int> before = steps;
    Step(2);
    EXPECT_EQ(steps[0], before[0] + 2);
    EXPECT_EQ(steps[1], before[1]) << "stopped";
    EXPECT_EQ(steps[2], before[2]) << "destroyed";
    EXPECT_EQ(steps[3], before[3] + 2);
    EXPECT_EQ(Routines::Count(), 2u);
}

// Owners come and go in the same object slots all battle long: a new owner's routines are its own, never
// the ones a destroyed owner in its slot left behind, and stopping it leaves every other owner's running.
TEST_F(RoutineTest, AnOwnerInAReusedSlotStopsOnlyItsOwnRoutines) {
    Routines::Reserve(8);  // fewer than the owners below: the tables grow past a reserve as well
    std::vector<int> keptSteps(6, 0);
    std::vector<Host*> kept;
    for (int round = 0; round < 3; ++round) {
        std::vector<int> goneSteps(10, 0);
        std::vector<GameObject*> gone;
        for (int i = 0; i < 10; ++i) {
            gone.push_back(&GameObject::Create("gone"));
            Host& h = gone.back()->AddComponent<Host>();
            // Two routines on each owner, so that a destroyed owner leaves more than one behind.
            h.StartRoutine(Counter(goneSteps[static_cast<std::size_t>(i)]));
            h.StartRoutine(Counter(goneSteps[static_cast<std::size_t>(i)]));
        }
        // Made in the first round alone; these run on through all three rounds as the bystanders
        // that no stop may touch.
        if (round == 0)
            for (int i = 0; i < 6; ++i) {
                kept.push_back(&GameObject::Create("kept").AddComponent<Host>());
                kept.back()->StartRoutine(Counter(keptSteps[static_cast<std::size_t>(i)]));
            }
        for (GameObject* go : gone) DestroyImmediate(go);  // their routines wait to be swept
        std::vector<int> newSteps(10, 0);
        std::vector<Host*> fresh;
        for (int i = 0; i < 10; ++i) {
            fresh.push_back(&GameObject::Create("fresh").AddComponent<Host>());
            fresh.back()->StartRoutine(Counter(newSteps[static_cast<std::size_t>(i)]));
        }
        for (int i = 0; i < 10; i += 2) fresh[static_cast<std::size_t>(i)]->StopAllRoutines();
        const std::vector<int> keptBefore = keptSteps;
        const std::vector<int> goneBefore = goneSteps;
        Step();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // Each fresh routine counted 1 on starting. The even ones were stopped there, and the
            // odd ones reach 2 in this frame.
            EXPECT_EQ(newSteps[static_cast<std::size_t>(i)], i % 2 == 0 ? 1 : 2)
                << "only the stopped ones wait";
            EXPECT_EQ(goneSteps[static_cast<std::size_t>(i)], goneBefore[static_cast<std::size_t>(i)]);
        }
        for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(keptSteps[i], keptBefore[i] + 1);
        // These routines refer to newSteps, which goes away with this round, so they must be gone
        // before it ends.
        for (Host* h : fresh) DestroyImmediate(&h->gameObject());
        Step();
    }
    EXPECT_EQ(Routines::Count(), kept.size());
}
