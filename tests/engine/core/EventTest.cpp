#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"

using namespace engine;

namespace {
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
    EXPECT_FALSE(l1 == l2);
    D copy = l1;
    EXPECT_TRUE(copy == l1);
    EXPECT_FALSE(D() == D());
}
