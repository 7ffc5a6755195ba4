/*
 * Tests scripted input from the text of a script to what game code sees through Input. A script is
 * parsed into events ordered by when they fire; stepping it once a frame injects touches, keys,
 * mouse and stick into the static Input state, which the assertions then query. Some tests inject
 * events directly to check how presses and touches change over frames, and others run the script
 * through PumpEvents or the frame loop's input hook. Malformed lines and unsuitable files must be
 * refused with a short reason. The order within a frame matters throughout: BeginFrame first, then
 * the new events.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace engine;

namespace {

// Input and Screen are static, so their state would outlive a test. Input is reset on both sides
// of a test, and the fixed 1280 by 720 screen gives percentage coordinates known pixel values.
class InputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    // One frame of the scripted source only (no SDL events).
    static void Frame(InputScript& script, float dt = 1.f / 60.f) {
        // Has to come before the step: it retires the last frame's presses, releases and ended
        // touches, and would do the same to events injected ahead of it.
        Input::BeginFrame();
        script.Step(dt);
    }
    // Returns a value, so it cannot use the ASSERT macros, which need a void function. A parse
    // error is recorded as a failure and the test goes on with an empty script.
    static InputScript Parse(const std::string& text) {
        auto r = InputScript::Parse(text);
        EXPECT_TRUE(r.Ok()) << (r.Ok() ? "" : r.ErrorMessage());
        return r.Ok() ? std::move(r).Value() : InputScript{};
    }
};

TEST_F(InputTest, ParsesEveryCommandAndOrdersByWhen) {
    auto script = Parse(R"(# header
        frame 5 tap 10 20
        time 0.5 drag 0 0 100 50 0.25s
        frame 2 key press Escape   # trailing comment
        frame 3 click 50% 25% 1
        frame 4 hold 1 2 12f
        frame 6 mousedrag 1 2 3 4 0.1 2
        frame 7 scroll -1.5
        frame 8 stick 0 1
        frame 9 mousemove 5 5
        frame 9 key down Up
        frame 10 quit
    )");
    ASSERT_EQ(script.events().size(), 11u);
    // The lines above are deliberately out of order. Sorted, the key press of frame 2 leads, the
    // click of frame 3 follows, and the drag given by time comes last although it stands second in
    // the text.
    EXPECT_EQ(script.events()[0].kind, InputScript::Kind::Key);
    EXPECT_EQ(script.events()[0].key, KeyCode::Escape);
    EXPECT_EQ(script.events()[1].kind, InputScript::Kind::Click);
    EXPECT_EQ(script.events()[1].button, 1);
    EXPECT_TRUE(script.events()[1].x0.percent);
    // The suffix f makes a duration a number of frames; 0.25s in the drag above is in seconds.
    EXPECT_EQ(script.events()[2].duration.frames, true);
    EXPECT_FLOAT_EQ(script.events()[2].duration.value, 12.f);
    // Same frame keeps file order; time events come after frame events.
    EXPECT_EQ(script.events()[7].kind, InputScript::Kind::MouseMove);
    EXPECT_EQ(script.events()[8].kind, InputScript::Kind::Key);
    EXPECT_EQ(script.events()[10].kind, InputScript::Kind::Drag);
}

TEST_F(InputTest, RejectsMalformedLinesWithTheirNumber) {
    struct Bad {
        const char* text;
        const char* fragment;
    };
    const Bad cases[] = {
        {"frame x tap 1 2", "bad frame number"},
        {"frame 1.5 tap 1 2", "bad frame number"},
        {"frame 3e9 tap 1 2", "bad frame number"},  // once a float cast to int: fired at frame 0
        {"frame 1e2 tap 1 2", "bad frame number"},
        {"frame 3000000000 tap 1 2", "bad frame number"},
        {"frame -1 tap 1 2", "bad frame number"},
        {"frame +1 tap 1 2", "bad frame number"},
        {"frame 0x10 tap 1 2", "bad frame number"},
        {"frame 1 click 1 2 1.0", "[BUTTON]"},
        {"frame 1 click 1 2 -0", "[BUTTON]"},
        {"at 3 tap 1 2", "WHEN must be"},
        {"frame 1 tap 1", "expected X Y"},
        {"frame 1 tap 1 2 3", "expected X Y"},
        {"frame 1 click 1 2 7", "[BUTTON]"},
        {"frame 1 drag 1 2 3 4", "DURATION"},
        {"frame 1 drag 1 2 3 4 -1", "DURATION"},
        {"frame 1 key press Banana", "unknown key"},
        {"frame 1 key hit W", "down, up or press"},
        {"frame 1 jump", "unknown command"},
        {"time -1 tap 1 2", "bad time"},
        {"frame 1", "expected WHEN and a command"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        // A comment and a blank line come first, so the bad line is number 3. This shows that
        // skipped lines still count towards the number reported.
        auto r = InputScript::Parse(std::string("# ok\n\n") + c.text);
        ASSERT_FALSE(r.Ok());
        EXPECT_NE(r.ErrorMessage().find("line 3"), std::string::npos) << r.ErrorMessage();
        EXPECT_NE(r.ErrorMessage().find(c.fragment), std::string::npos) << r.ErrorMessage();
    }
}

TEST_F(InputTest, MissingFileIsAClearError) {
    EXPECT_FALSE(Input::LoadScriptFile("/nonexistent/dir/script.txt"));
    EXPECT_TRUE(log.Contains("cannot be read"));
    EXPECT_FALSE(Input::HasScript());
}

TEST_F(InputTest, ABadLineIsQuotedShortAndPrintable) {
    const std::string binary = std::string("frame 1 jump\x01\x1b[2J\xff") + std::string(10000, 'x');
    auto r = InputScript::Parse(binary);
    ASSERT_FALSE(r.Ok());
    const std::string& message = r.ErrorMessage();
    EXPECT_LT(message.size(), 300u) << message;
    // Holds whether char is signed or not: the byte 0xff reads as -1 and fails the lower bound, or
    // as 255 and fails the upper.
    EXPECT_TRUE(std::all_of(message.begin(), message.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        << message;
    EXPECT_NE(message.find("line 1: unknown command \"jump??[2J?x"), std::string::npos) << message;
}

// Only a regular file within the bounds is read; anything else is refused with the reason, promptly.
TEST_F(InputTest, ScriptFilesPastTheBoundsOrNotRegularAreRefused) {
    testing_support::ScopedDataFolder folder;
    std::filesystem::create_directories(folder.Dir());
    const auto path = folder.File("script.txt");
    // Builds n valid lines of one event each, so the line count and the event count are the same
    // number.
    const auto lines = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text += "frame 1 tap 1 2\n";
        return text;
    };
    struct Case {
        const char* label;
        // Puts the case's object at the shared path. It runs inside the loop, after the previous
        // case's object has been removed.
        std::function<void()> plant;
        const char* said;
    };
    int writer = -1;  // a FIFO's other end, held open so a blocking reader would wait for ever
    const Case cases[] = {
        {"directory", [&] { std::filesystem::create_directories(path); }, "is a directory"},
        {"endless device", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         "is not a regular file"},
        {"fifo",
         [&] {
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
             // Opened for both directions and without blocking, so the test itself does not wait
             // for a partner.
             writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
         },
         "is not a regular file"},
        {"too large",
         [&] {
             folder.Write("script.txt", "frame 1 quit\n");
             // Grows the file to one byte past the limit. It starts as a valid script, so the size
             // is what must be complained about.
             std::filesystem::resize_file(path, InputScript::kMaxFileBytes + 1);
         },
         "is larger than 8388608 bytes"},
        {"too many lines", [&] { folder.Write("script.txt", lines(InputScript::kMaxLines) + "\n"); },
         "has more than 100000 lines"},
        {"missing", [] {}, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes a link itself and not the device it points to, so the next case starts from an
        // empty path.
        std::filesystem::remove_all(path);
        c.plant();
        // Without this a reason logged for an earlier case, such as the second "is not a regular
        // file", could satisfy the check below.
        log.Clear();
        // On another thread, so a read that never returns shows up as a timeout before the test
        // collects the result.
        auto loading = std::async(std::launch::async, [&] { return Input::LoadScriptFile(path); });
        const bool prompt = loading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (writer >= 0) ::close(writer);  // lets a blocked read end
        writer = -1;
        EXPECT_TRUE(prompt) << "blocked";
        EXPECT_FALSE(loading.get());
        EXPECT_TRUE(log.Contains(c.said));
        // The word belongs to the message of a successful load, as the last check of this test
        // shows, so a refusal must not log it.
        EXPECT_FALSE(log.Contains("events"));
        EXPECT_FALSE(Input::HasScript());
    }
    // At the bounds it is read whole.
    folder.Write("script.txt", lines(InputScript::kMaxLines));
    // Exactly the permitted number of lines, the last one ending in a newline. That newline does
    // not start another line, whereas the extra blank one in the case above did count.
    EXPECT_TRUE(Input::LoadScriptFile(path));
    EXPECT_TRUE(log.Contains("100000 events"));
}

TEST_F(InputTest, FrameNumbersUpToTheLargestIntAreKept) {
    auto script = Parse("frame 2147483647 tap 1 2\nframe 0 tap 1 2");
    ASSERT_EQ(script.events().size(), 2u);
    // The largest frame number must survive as it is and sort behind frame 0, although it stands
    // first in the text.
    EXPECT_EQ(script.events()[1].frame, 2147483647);
}

// Thousands of touches begun on one frame get the lowest free ids, each once; ids freed are reused.
TEST_F(InputTest, ManySimultaneousHoldsGetDistinctLowestIds) {
    constexpr int kHolds = 3000;
    std::string text;
    for (int i = 0; i < kHolds; ++i) text += "frame 0 hold 10 10 2f\n";
    text += "frame 1 tap 20 20\n";
    auto script = Parse(text);
    Frame(script);
    ASSERT_EQ(Input::touchCount(), kHolds);
    // One flag per id. With 3000 touches, every id in 0 to 2999 and none repeated, the ids are
    // exactly the lowest ones.
    std::vector<bool> seen(kHolds, false);
    for (int i = 0; i < kHolds; ++i) {
        const int id = Input::GetTouch(i).fingerId;
        ASSERT_TRUE(id >= 0 && id < kHolds) << id;
        EXPECT_FALSE(seen[static_cast<std::size_t>(id)]) << id;
        seen[static_cast<std::size_t>(id)] = true;
    }
    Frame(script);  // the tap comes after every held id
    ASSERT_EQ(Input::touchCount(), kHolds + 1);
    EXPECT_EQ(Input::GetTouch(kHolds).fingerId, kHolds);
    Frame(script);  // holds end, tap ends
    Frame(script);
    // An ended touch is still listed during the frame in which it lifts, so it takes one more
    // frame for the list to empty.
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(script.Finished());
    auto again = Parse("frame 0 tap 1 1");
    Frame(again);
    ASSERT_EQ(Input::touchCount(), 1);
    // A new script starts again at 0, because the ids of the finished touches were given back.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

// A finger that begins again while down restarts at the end of the list; the others keep their own touches.
TEST_F(InputTest, ARestartedTouchLeavesTheOthersFindable) {
    Input::BeginFrame();
    for (int id = 0; id < 3; ++id) Input::InjectTouch(id, TouchPhase::Began, Vec2(float(id), 0.f));
    Input::BeginFrame();
    // Finger 0 is still down here. Its old entry is dropped and a new one is added at the back, so
    // the list goes from 0, 1, 2 to 1, 2, 0.
    Input::InjectTouch(0, TouchPhase::Began, Vec2(10.f, 10.f));
    EXPECT_TRUE(log.Contains("Touch 0 began twice; restarted"));
    // Fingers 1 and 2 have moved up one place, so these calls reach the right touches only if the
    // lookup by finger was updated with the list.
    Input::InjectTouch(2, TouchPhase::Moved, Vec2(20.f, 20.f));
    Input::InjectTouch(1, TouchPhase::Ended, Vec2(1.f, 0.f));
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(20.f, 20.f));
    EXPECT_EQ(Input::GetTouch(2).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    Input::BeginFrame();  // the ended touch goes; the rest are still found by their finger
    Input::InjectTouch(0, TouchPhase::Ended, Vec2(10.f, 10.f));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputTest, TapBeginsThenEndsOnTheNextFrame) {
    auto script = Parse("frame 2 tap 25% 50%");
    Frame(script);
    Frame(script);
    EXPECT_EQ(Input::touchCount(), 0);
    // Frames are counted from 0, so the third step is the first to reach frame 2.
    Frame(script);  // frame 2
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // 25% of 1280 is 320 and 50% of 720 is 360.
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(320.f, 360.f));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Frame(script);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame(script);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(script.Finished());
}

TEST_F(InputTest, DragMovesEachFrameWithDeltasThenLifts) {
    auto script = Parse("frame 0 drag 100 100 500 300 4f");
    std::vector<Touch> seen;
    // The limit of eight keeps the test from running on if the script never reports that it has
    // finished.
    for (int i = 0; i < 8 && !script.Finished(); ++i) {
        Frame(script);
        ASSERT_EQ(Input::touchCount(), 1);
        seen.push_back(Input::GetTouch(0));
    }
    // One frame for the touch down, four for the moves and one for the lift.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(seen[0].position, Vec2(100.f, 100.f));
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, TouchPhase::Moved);
        // The path of 400 by 200 pixels over four frames is 100 by 50 a frame, so the third move
        // is at x = 400.
        EXPECT_FLOAT_EQ(seen[i].position.x, 100.f + 100.f * i);
        EXPECT_FLOAT_EQ(seen[i].deltaPosition.x, 100.f);
        EXPECT_FLOAT_EQ(seen[i].deltaPosition.y, 50.f);
    }
    EXPECT_EQ(seen[5].phase, TouchPhase::Ended);
    EXPECT_EQ(seen[5].position, Vec2(500.f, 300.f));
    // The last move already reached the end point, so the lift adds no movement.
    EXPECT_EQ(seen[5].deltaPosition, Vec2(0.f));
}

TEST_F(InputTest, TimedEventsFireOnTheFirstFrameAtOrAfterTheirTime) {
    auto script = Parse("time 0.1 key press R\ntime 0.1s mousedown 10 10\ntime 0.2 mouseup 12 10");
    // -1 stands for not seen, which no frame number can equal.
    int downFrame = -1, upFrame = -1, mouseDown = -1, mouseUp = -1;
    for (int f = 0; f < 20; ++f) {
        Frame(script, 0.03f);  // frame f is at time 0.03 f
        if (Input::GetKeyDown(KeyCode::R)) downFrame = f;
        if (Input::GetKeyUp(KeyCode::R)) upFrame = f;
        if (Input::GetMouseButtonDown(0)) mouseDown = f;
        if (Input::GetMouseButtonUp(0)) mouseUp = f;
    }
    EXPECT_EQ(downFrame, 4);  // 0.12 >= 0.1
    // A key press is a down followed by an up on the next frame, so both edges can be observed.
    EXPECT_EQ(upFrame, 5);
    EXPECT_EQ(mouseDown, 4);
    // Frame 6 is at 0.18, still short of 0.2, so the release waits for frame 7.
    EXPECT_EQ(mouseUp, 7);  // 0.21
    // The release carries coordinates of its own, which move the pointer from 10 to 12.
    EXPECT_EQ(Input::mousePosition(), Vec2(12.f, 10.f));
}

TEST_F(InputTest, EdgesWithinOneFrameAreNotLost) {
    // Pressed and released between two frames: Down now, Up next frame.
    Input::BeginFrame();
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    Input::InjectKey(KeyCode::W, true);
    Input::InjectKey(KeyCode::W, false);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // The release has already been injected, but the button still counts as held for this frame.
    // The release is kept for the next BeginFrame; applied at once, it would hide the click from
    // code that polls once a frame.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    Input::BeginFrame();
    // An edge lasts one frame, so the release seen above is gone now.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // A touch that begins and ends within one frame is Began, then Ended.
    Input::InjectTouch(3, TouchPhase::Began, {5.f, 5.f});
    Input::InjectTouch(3, TouchPhase::Ended, {5.f, 5.f});
    ASSERT_EQ(Input::touchCount(), 1);
    // The end is held back in the same way, so the touch is seen once as Began before it is seen
    // as Ended.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A held touch that does not move is Stationary with no delta.
    Input::InjectTouch(1, TouchPhase::Began, {5.f, 5.f});
    Input::BeginFrame();
    Input::InjectTouch(1, TouchPhase::Moved, {5.f, 5.f});
    // A move event to the same place does not make the touch Moved; the position has to change.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(1, TouchPhase::Moved, {9.f, 2.f});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (5, 5) to (9, 2).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(4.f, -3.f));
}

TEST_F(InputTest, ScriptFileDrivesInputThroughPumpEvents) {
    const std::string path = testing::TempDir() + "/korvanth_input_script.txt";
    {
        // The inner scope closes the stream, so the whole text is on disk before the script is
        // loaded.
        std::ofstream out(path);
        // The line for frame 3 stands before the one for frame 2, so this also runs the ordering
        // from file to input.
        out << "frame 1 key down S\nframe 3 key up S\nframe 2 stick 0.5 -2\nframe 4 quit\n";
    }
    ASSERT_TRUE(Input::LoadScriptFile(path));
    std::vector<bool> held;
    bool running = true;
    for (int f = 0; f < 5; ++f) {
        running = Input::PumpEvents();
        held.push_back(Input::GetKey(KeyCode::S));
        if (f == 2) {
            // The stick's y of -2 is limited to -1, while 0.5 passes unchanged.
            EXPECT_EQ(Input::GetLeftStick(), Vec2(0.5f, -1.f));
        }
    }
    // Down on frame 1 and up on frame 3, so the key is held on frames 1 and 2. The quit on frame 4
    // makes the last PumpEvents return false.
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_FALSE(running);
    EXPECT_TRUE(Input::QuitRequested());
    // The stick command in the script is enough for a gamepad to be reported.
    EXPECT_TRUE(Input::gamepadConnected());
    EXPECT_FALSE(Input::touchSupported());  // this script never touches

    // Touch support follows from what the script contains: the tap counts before any frame has
    // run.
    Input::SetScript(Parse("frame 0 tap 1 1"));
    EXPECT_TRUE(Input::touchSupported());
}

// The app loads the script, then boots (static resets run), then ticks: the script survives the boot.
TEST_F(InputTest, InstalledScriptSurvivesBootAndRunsInTheInputHook) {
    Input::Install();
    // Set before Boot on purpose, since Boot runs the static resets that could discard it.
    Input::SetScript(Parse("frame 1 key press Escape\nframe 1 tap 10 10"));
    FrameLoop::Boot();
    std::vector<int> escapes, began;
    for (int f = 0; f < 4; ++f) {
        Step();
        escapes.push_back(Input::GetKeyDown(KeyCode::Escape) ? 1 : 0);
        // The count is tested first, so touch 0 is read only when there is one.
        began.push_back(Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began ? 1 : 0);
    }
    // The hooks outlive this test unless they are cleared, and the input hook would then run in
    // later ones.
    FrameLoop::ClearHooks();
    // The first step after boot is frame 0, so events for frame 1 show up in the second entry, and
    // each just once.
    EXPECT_EQ(escapes, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(began, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_TRUE(Input::touchSupported());
    EXPECT_TRUE(Input::ScriptFinished());
}

}  // namespace
