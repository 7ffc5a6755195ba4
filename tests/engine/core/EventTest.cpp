/*
 * Tests events and the delegates they hold: which handlers run and in what order, how a handler is
 * matched for removal, and what becomes of handlers tied to a destroyed component. Handlers append
 * to a trace, so one comparison checks both the calls and their order. The lifetime tests run on
 * the engine fixture because their components belong to game objects that are destroyed during the
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
// Borrows the trace. The pointer may be null where handlers are only compared and never called.
struct Listener {
    std::vector<std::string>* trace;
    void OnValue(int v) { trace->push_back("L" + std::to_string(v)); }
};
void FreeHandler(int) {}
}  // namespace

TEST(Event, SnapshotDuringInvokeAndRemovalByIdentity) {
    std::vector<std::string> trace;
    Event<int> ev;
    Listener l{&trace};
    Event<int>::Handler added;
    ev += Event<int>::Handler(&l, &Listener::OnValue);
    ev += [&](int v) {
        trace.push_back("lambda" + std::to_string(v));
        ev.Add([&](int) { trace.push_back("late"); });  // joins later invocations only
    };
    ev.Invoke(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"L1", "lambda1"}));
    ev -= Event<int>::Handler(&l, &Listener::OnValue);  // an equal delegate, built anew
    trace.clear();
    // The handler added during the first call runs now, while the one added during this call
    // waits, so "late" appears once.
    ev.Invoke(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"lambda2", "late"}));
}

TEST(Delegate, EqualityRules) {
    Listener a{nullptr}, b{nullptr};
    using D = Delegate<void(int)>;
    EXPECT_TRUE(D(&a, &Listener::OnValue) == D(&a, &Listener::OnValue));
    EXPECT_FALSE(D(&a, &Listener::OnValue) == D(&b, &Listener::OnValue));
    EXPECT_TRUE(D(&FreeHandler) == D(&FreeHandler));
    auto lambda = [](int) {};
    D l1(lambda), l2(lambda);
    // Two delegates made from one lambda have nothing to be matched by, so they differ. Only a
    // copy equals its source, and an empty delegate doesn't even equal another empty one.
    EXPECT_FALSE(l1 == l2);
    D copy = l1;
    EXPECT_TRUE(copy == l1);
    EXPECT_FALSE(D() == D());
}

namespace {

class Counter final : public Component {
public:
    std::vector<std::string>* trace = nullptr;
    void OnValue(int v) { trace->push_back(gameObject().name + std::to_string(v)); }
};

class EventLifetimeTest : public testing_support::EngineTest {
protected:
    Counter& Make(const char* name) {
        Counter& c = GameObject::Create(name).AddComponent<Counter>();
        c.trace = &trace;
        return c;
    }
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(EventLifetimeTest, ADestroyedComponentsHandlersAreSkippedAndDropped) {
    Event<int> ev;
    Counter& a = Make("a");
    Counter& b = Make("b");
    Listener plain{&trace};
    ev += Event<int>::Handler(&a, &Counter::OnValue);
    // A lambda has no owner of its own, so BoundTo ties it to b's lifetime. It passes ten times
    // the value, which traces as b10 for 1.
    ev += Event<int>::Handler::BoundTo(&b, [&b](int v) { b.OnValue(v * 10); });
    ev += Event<int>::Handler(&b, &Counter::OnValue);
    ev += Event<int>::Handler(&plain, &Listener::OnValue);
    ev += [&](int v) { trace.push_back("lambda" + std::to_string(v)); };
    ev.Invoke(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b10", "b1", "L1", "lambda1"}));

    Destroy(&b.gameObject());
    // Destroy is deferred, so the step is what actually ends b.
    Step();  // b's memory is gone after the frame's destroys
    trace.clear();
    ev.Invoke(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a2", "L2", "lambda2"}));
    EXPECT_EQ(ev.Count(), 3u) << "both of b's handlers left the list";

    DestroyImmediate(&a.gameObject());
    // The count drops with no Invoke in between, so a dead component's handler is not counted even
    // before the next call.
    EXPECT_EQ(ev.Count(), 2u);
    ev -= Event<int>::Handler(&plain, &Listener::OnValue);  // plain objects are still removed by identity
    trace.clear();
    ev.Invoke(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"lambda3"}));
}

TEST_F(EventLifetimeTest, AHandlerWhoseComponentDiesDuringTheInvocationIsNotCalled) {
    Event<int> ev;
    Counter& victim = Make("victim");
    // The victim's handler is already part of the running invocation when this destroys its owner,
    // so the owner must be checked just before each call and not once at the start.
    ev += [&](int) { DestroyImmediate(&victim.gameObject()); };
    ev += Event<int>::Handler(&victim, &Counter::OnValue);
    ev.Invoke(1);  // under ASan, a call would read freed memory
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(ev.Count(), 1u);
}
