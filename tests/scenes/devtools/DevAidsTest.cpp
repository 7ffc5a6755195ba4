/*
 * Drives the development aids through real scene loads, log calls and injected keys: an overlay
 * that collects log lines, and a reloader that rebuilds the active scene. The fixture registers
 * two small scenes, then installs the aids, and the tests load a scene before they look for the
 * overlay. Loads and key presses take effect only when frames are stepped, so the helpers pair
 * each request with its frames. A static build counter shows whether a scene was really built
 * again.
 */
#include "scenes/devtools/DevAids.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/devtools/DebugLoger.h"
#include "game/devtools/SceneReloader.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::DebugLoger;

// Two registered scenes and the aids installed, as a development build of the app runs them.
class DevAidsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        engine::SceneManager::RegisterScene("MainMenu", 1,
                                            [](engine::Scene&) { engine::GameObject::Create("Menu"); });
        engine::SceneManager::RegisterScene("Level_01", 4, [](engine::Scene&) {
            engine::GameObject::Create("Battle").AddComponent<Counter>();
        });
        scenes::InstallDevAids();
    }
    // The aids are uninstalled while the engine fixture still stands, and the input reset keeps a
    // key state from reaching the next test.
    void TearDown() override {
        scenes::UninstallDevAids();
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    // The load is only requested here; the frame that follows carries it out, so callers can use
    // the scene as soon as this returns.
    void Load(const std::string& name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        (void)engine::SceneManager::LoadSceneAsync(name, mode);
        Frame();
    }
    // A frame with its input edges, as the app's input hook starts one.
    static void Frame() {
        engine::Input::BeginFrame();
        Step();
    }
    // Press and release get a frame each, and BeginFrame comes before the injection so that the
    // step sees the key change as new. Letting go matters: the tests press the same key again
    // later.
    static void PressKey(engine::KeyCode key) {
        engine::Input::BeginFrame();
        engine::Input::InjectKey(key, true);
        Step();
        engine::Input::BeginFrame();
        engine::Input::InjectKey(key, false);
        Step();
    }
    // Uses EXPECT because the ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    static DebugLoger& Overlay() {
        auto all = engine::FindAll<DebugLoger>(true);
        EXPECT_EQ(all.size(), 1u);
        return *all.front();
    }
    static std::vector<std::string> WithPrefix(const std::vector<std::string>& lines, const std::string& p) {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test; a line holding the prefix further in is dropped. Order is kept.
        for (const auto& l : lines)
            if (l.rfind(p, 0) == 0) out.push_back(l);
        return out;
    }

    // How many times a scene has been built: a reload builds it again.
    class Counter final : public engine::Component {
        void Awake() override { ++builds; }
    };
    // Static, so it outlives the scenes it counts and also the single test; a test that reads it
    // sets it to 0 first.
    static inline int builds = 0;
};

TEST_F(DevAidsTest, TheOverlayKeepsPlainLinesAndTheSceneEventsAcrossLoads) {
    Load("Level_01");
    DebugLoger& overlay = Overlay();
    engine::Log("plain one");
    engine::LogWarning("a warning");
    engine::LogError("an error");
    // Joined before the next load, which fixes this line's place in the expected list.
    std::thread([] { engine::Log("from a loader thread"); }).join();
    Load("MainMenu", engine::LoadSceneMode::Additive);
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("MainMenu")));
    Load("Level_01");  // single: MainMenu goes, the overlay stays

    // The same address means the overlay itself survived the single load, not that a new one took
    // its place.
    EXPECT_EQ(&Overlay(), &overlay);
    const std::vector<std::string> lines = overlay.Lines();
    // The whole list is compared, so order and duplicates count too. In the last single load the
    // active scene changes before the loaded event is reported; in the additive one the change
    // comes later, from the explicit SetActiveScene call.
    EXPECT_EQ(WithPrefix(lines, "[game] Log: "),
              (std::vector<std::string>{
                  "[game] Log: [Bootstrap] Scene loaded event: 'Level_01' mode:Single",
                  "[game] Log: plain one",
                  "[game] Log: from a loader thread",
                  "[game] Log: [Bootstrap] Scene loaded event: 'MainMenu' mode:Additive",
                  "[game] Log: [Bootstrap] Active scene changed: 'Level_01' -> 'MainMenu'",
                  "[game] Log: [Bootstrap] Active scene changed: 'MainMenu' -> 'Level_01'",
                  "[game] Log: [Bootstrap] Scene loaded event: 'Level_01' mode:Single",
              }));
    // The warning and the error logged above must not be kept in the overlay at all, under
    // whatever prefix.
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("warning"), std::string::npos) << l;
        EXPECT_EQ(l.find("error"), std::string::npos) << l;
    }
    EXPECT_TRUE(log.Contains("Scene loaded event: 'MainMenu' mode:Additive")) << "the lines are logged too";
}

TEST_F(DevAidsTest, TheKeyShowsTheNewestLinesAndTheButtonsHideAndClearThem) {
    Load("Level_01");
    DebugLoger& overlay = Overlay();
    engine::Text& text = *overlay.debugText.Get();
    EXPECT_FALSE(text.gameObject().activeInHierarchy()) << "hidden until asked for";
    for (int i = 0; i < 200; ++i) engine::Log("line " + std::to_string(i) + " <b>not bold</b>");
    PressKey(engine::KeyCode::Backquote);
    ASSERT_TRUE(text.gameObject().activeInHierarchy());
    // The tail that fits the panel, ending with the last line logged.
    const std::string shown = text.text;
    EXPECT_NE(shown.find("line 199 <b>not bold</b>"), std::string::npos);
    EXPECT_EQ(shown.find("line 100 "), std::string::npos) << "older lines scroll out of the panel";
    // With rich text off, the tags in a logged message are shown as typed and cannot style the
    // panel.
    EXPECT_FALSE(text.richText);

    overlay._logButton.Get()->Click();
    // The button switches the text object itself, hence activeSelf; activeInHierarchy, used for
    // the key, also turns false when a parent is hidden.
    EXPECT_FALSE(text.gameObject().activeSelf());
    overlay._logButton.Get()->Click();
    EXPECT_TRUE(text.gameObject().activeSelf());
    overlay._clearButton.Get()->Click();
    EXPECT_TRUE(overlay.Lines().empty());
    EXPECT_EQ(text.text, "");
    engine::Log("after the clear");
    // Clearing empties the text at once, but a newly logged line is looked for only after a frame
    // has run.
    Frame();
    EXPECT_EQ(text.text, "[game] Log: after the clear");

    PressKey(engine::KeyCode::Backquote);
    EXPECT_FALSE(text.gameObject().activeInHierarchy());
}

TEST_F(DevAidsTest, DisablingAndEnablingAgainDoesNotDoubleTheListeners) {
    Load("Level_01");
    DebugLoger& overlay = Overlay();
    PressKey(engine::KeyCode::Backquote);  // the buttons are on the panel
    int othersClicks = 0;
    overlay._logButton.Get()->onClick += [&] { ++othersClicks; };
    // Three rounds are chosen for their parity. If each enabling added a listener, the button
    // would have four, and four toggles would leave the text as it was, which the check below
    // would catch.
    for (int i = 0; i < 3; ++i) {
        overlay.SetEnabled(false);
        overlay.SetEnabled(true);
    }
    EXPECT_TRUE(overlay.diagnosticsSubscribed);
    engine::Text& text = *overlay.debugText.Get();
    const bool before = text.gameObject().activeSelf();
    overlay._logButton.Get()->Click();
    EXPECT_NE(text.gameObject().activeSelf(), before) << "toggled once, not an even number of times";
    EXPECT_EQ(othersClicks, 1) << "another listener of the button stays";
    overlay._clearButton.Get()->Click();
    engine::Log("once");
    // A doubled log subscription would show here as the same line stored more than once.
    EXPECT_EQ(overlay.Lines(), (std::vector<std::string>{"[game] Log: once"}));

    overlay.SetEnabled(false);
    EXPECT_FALSE(overlay.diagnosticsSubscribed);
    engine::Log("while disabled");
    // Still one line: disabling stops the collecting but does not drop what was kept.
    EXPECT_EQ(overlay.Lines().size(), 1u);
}

TEST_F(DevAidsTest, TheOverlayKeepsABoundedTail) {
    Load("Level_01");
    DebugLoger& overlay = Overlay();
    overlay.maxKeptLines = 50;
    for (int i = 0; i < 1000; ++i) engine::Log("n" + std::to_string(i));
    const auto lines = overlay.Lines();
    ASSERT_EQ(lines.size(), 50u);
    // 1000 lines with 50 kept leaves numbers 1000 - 50 = 950 to 999, oldest first. The scene event
    // from the load has been pushed out as well.
    EXPECT_EQ(lines.front(), "[game] Log: n950");
    EXPECT_EQ(lines.back(), "[game] Log: n999");
}

TEST_F(DevAidsTest, RReloadsTheActiveSceneWithTimeRunningAgain) {
    builds = 0;
    Load("Level_01");
    ASSERT_EQ(builds, 1);
    engine::Time::SetTimeScale(0.f);  // the pause menu is open
    PressKey(engine::KeyCode::R);
    // One build from the load and one from the key. The reload has to work at time scale 0 and
    // finish within the two frames of PressKey.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Level_01");
    EXPECT_EQ(engine::FindAll<game::SceneReloader>().size(), 1u) << "one reloader a scene";
    EXPECT_EQ(engine::FindAll<DebugLoger>(true).size(), 1u);

    // An additive scene made active: R loads it in place of both.
    Load("MainMenu", engine::LoadSceneMode::Additive);
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("MainMenu"));
    PressKey(engine::KeyCode::R);
    // The reload replaces everything loaded, so Level_01 goes too although only MainMenu was
    // active.
    EXPECT_EQ(engine::SceneManager::SceneCount(), 1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenu");
}

TEST_F(DevAidsTest, ASceneWithoutABuildIndexIsNotReloaded) {
    engine::SceneManager::CreateScene("made in a test");
    engine::Time::SetTimeScale(0.f);
    EXPECT_FALSE(game::SceneReloader::ReloadCurrentScene());
    EXPECT_TRUE(log.Contains("has no build index, not reloaded"));
    // Time runs again even when the reload is refused, so a paused scene does not stay frozen.
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    // Gives a load requested by mistake the frame it would need to replace the scene.
    Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "made in a test");
}

}  // namespace
