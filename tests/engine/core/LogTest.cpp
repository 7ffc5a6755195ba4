/*
 * Tests how a log line travels: first to the one replaceable sink, then to the listeners in the
 * order they were added. A line logged while another is being delivered waits until the current
 * one has reached everyone, so neither sink nor listener is re-entered. Further tests cover
 * removing a listener while another thread is inside it, and how the channel is derived from the
 * source file's path. Sink and listeners are shared by the whole process, so the tests put the
 * default sink back and remove the listeners they add.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Owns copies of the text, so lines can be compared long after the sink call has returned.
struct Captured {
    std::string channel;
    std::string message;
    bool operator==(const Captured&) const = default;
};

// Restores the default sink whatever the test did.
class LogTest : public ::testing::Test {
protected:
    // The sinks installed here hold references to a test's local variables, so none may stay in
    // place for a later test.
    void TearDown() override { ResetLogSink(); }
    std::vector<Captured> lines;
    void Capture(const LogRecord& r) { lines.push_back({std::string(r.channel), std::string(r.message)}); }
};

}  // namespace

TEST_F(LogTest, ASinkThatLogsGetsItsLinesAfterTheCurrentOne) {
    int depth = 0, deepest = 0;
    SetLogSink([&](const LogRecord& r) {
        // Counts how many sink calls are active at once; the matching decrement is the last
        // statement, so any nested call would push deepest to 2.
        deepest = std::max(deepest, ++depth);
        Capture(r);
        if (r.message == "outer") {
            LogTo(LogLevel::Info, "game", "inner 1");
            LogWarning("inner 2");
        }
        // Queued behind "inner 2", which was already waiting, so lines come out in the order they
        // were logged and not nested under their cause.
        if (r.message == "inner 1") LogTo(LogLevel::Info, "game", "inner 1a");
        --depth;
    });
    Log("outer");
    Log("next");
    EXPECT_EQ(lines, (std::vector<Captured>{{"game", "outer"},
                                            {"game", "inner 1"},
                                            {"game", "inner 2"},
                                            {"game", "inner 1a"},
                                            {"game", "next"}}));
    EXPECT_EQ(deepest, 1) << "the sink is never re-entered";
}

TEST_F(LogTest, ASinkMayReplaceItself) {
    std::vector<std::string> second;
    SetLogSink([&](const LogRecord& r) {
        Capture(r);
        // The new sink uses only second, which belongs to the test body, so it stays valid after
        // the first sink is gone.
        SetLogSink([&](const LogRecord& next) { second.emplace_back(next.message); });
        Log("logged by the first sink");  // reaches the sink in place once this one returns
    });
    Log("first");
    Log("then");
    // The first sink saw one line only, although it logged another itself: that line was delivered
    // after the replacement.
    EXPECT_EQ(lines, (std::vector<Captured>{{"game", "first"}}));
    EXPECT_EQ(second, (std::vector<std::string>{"logged by the first sink", "then"}));
}

TEST_F(LogTest, ListenersHearEveryLineAfterTheSinkAndOutliveASinkChange) {
    std::vector<std::string> order;
    SetLogSink([&](const LogRecord& r) { order.push_back("sink " + std::string(r.message)); });
    // "from a" is logged before b has heard "one", yet b still gets "one" first because the new
    // line waits its turn.
    const LogListenerId a = AddLogListener([&](const LogRecord& r) {
        order.push_back("a " + std::string(r.message));
        if (r.message == "one") LogWarning("from a");  // after "one" has reached everyone
    });
    const LogListenerId b =
        AddLogListener([&](const LogRecord& r) { order.push_back("b " + std::string(r.message)); });
    EXPECT_NE(a, b);
    // Zero is the id that stands for no listener.
    EXPECT_EQ(AddLogListener(nullptr), 0u) << "an empty listener is refused";
    Log("one");
    // Changing the sink leaves the listeners registered, so b goes on to hear "two".
    SetLogSink([&](const LogRecord& r) { order.push_back("sink2 " + std::string(r.message)); });
    RemoveLogListener(a);
    RemoveLogListener(a);      // twice: nothing more happens
    RemoveLogListener(12345);  // never given out
    Log("two");
    RemoveLogListener(b);
    Log("three");
    EXPECT_EQ(order, (std::vector<std::string>{"sink one", "a one", "b one", "sink from a", "a from a",
                                               "b from a", "sink2 two", "b two", "sink2 three"}));
}

TEST_F(LogTest, AListenerMayRemoveItselfAndRemovalWaitsForOtherThreads) {
    std::vector<std::string> heard;
    SetLogSink([](const LogRecord&) {});
    // Declared before the call because the lambda reads it. The id is filled in by the time the
    // first line is logged.
    LogListenerId self = 0;
    self = AddLogListener([&](const LogRecord& r) {
        heard.emplace_back(r.message);
        // Removal from inside the listener's own call cannot wait for that call to end, or it
        // would block forever.
        RemoveLogListener(self);
    });
    Log("first");
    Log("second");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));

    // A listener busy on another thread: removing it returns only once that line is done.
    std::atomic<bool> entered{false}, release{false}, finished{false};
    // Holds its line open until released. The entered flag tells the main thread that delivery is
    // under way, so the removal below meets a listener that is already running.
    const LogListenerId slow = AddLogListener([&](const LogRecord&) {
        entered = true;
        while (!release) std::this_thread::yield();
        finished = true;
    });
    std::thread worker([] { Log("from the worker"); });
    while (!entered) std::this_thread::yield();
    // Removal runs on its own thread because it may block until the listener is done, and the main
    // thread must stay free to set release.
    std::thread remover([&] {
        RemoveLogListener(slow);
        // Finished is set as the listener's last act, so seeing it false here would mean that
        // removal returned too early.
        EXPECT_TRUE(finished.load()) << "removed while still running";
    });
    release = true;
    remover.join();
    // Both threads use the atomics above, so they are joined before those go out of scope.
    worker.join();
}

// The directory under engine names the channel, a file directly in engine gets "engine", and
// everything else gets "game". A path through tests/engine must not be mistaken for engine code,
// whatever comes before it.
TEST(LogChannel, EngineModulesHaveTheirOwnChannelsAndEverythingElseIsGame) {
    struct Case {
        const char* file;
        const char* channel;
    };
    const Case cases[] = {
        {"/src/korvanth/engine/physics/detail/PhysicsSync.cpp", "physics"},
        {"../engine/render/Renderer.cpp", "render"},
        {"engine/sound/Mixer.h", "sound"},
        {"/src/korvanth/engine/Engine.cpp", "engine"},
        {"/src/korvanth/game/frame/BootstrapLoader.cpp", "game"},
        {"main.cpp", "game"},
        // Spellings of a file outside the tree this build's root names (another checkout, a cached object).
        {"../tests/engine/core/LogTest.cpp", "game"},
        {"./../engine/anim/Animator.cpp", "anim"},
        {"/elsewhere/checkout/tests/engine/core/LogTest.cpp", "game"},
        {"/elsewhere/checkout/engine/ui/Text.cpp", "ui"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(LogChannelOf(c.file), c.channel);
    }
    // This file is not engine code, though it lives under tests/engine/.
    EXPECT_EQ(LogChannelOf(__builtin_FILE()), "game");
}

// Needs the engine fixture for its game object and physics, so it doesn't get LogTest's sink reset
// and has to do that itself.
class LogChannelTest : public testing_support::EngineTest {};

TEST_F(LogChannelTest, EngineCodeLogsOnItsModulesChannel) {
    std::vector<Captured> lines;
    SetLogSink([&](const LogRecord& r) {
        lines.push_back({std::string(r.channel), std::string(r.message)});
    });
    GameObject& go = GameObject::Create("door");
    go.AddComponent<BoxCollider>();
    go.AddComponent<HingeJoint>();  // no Rigidbody: the physics world warns once
    // The joint is examined during this sync, so the warning comes before the game's own line.
    Physics::SyncTransforms();
    Log("game line");
    // The sink writes into a local vector, so it is taken out before the test returns.
    ResetLogSink();
    EXPECT_EQ(lines, (std::vector<Captured>{
                         {"physics", "Joint on 'door': no Rigidbody on its object, nothing is joined"},
                         {"game", "game line"}}));
}
