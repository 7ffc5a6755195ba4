/*
 * Checks that the pause menu stops time, gives it back correctly and leaves the mission only once.
 * The menu acts through two static owners: TimeScaleOwner, which combines pause and slow motion
 * into the engine's time scale, and SceneManager, which loads scenes over the following frames.
 * Tests open the menu by method or Escape key, press its buttons by invoking onClick, and then
 * read the time scale or count scene builds. Because loading is not immediate, a leaving menu
 * stays alive for a while and must ignore further input.
 */
#include "game/battle_ui/InGamePauseMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/time/TimeScaleOwner.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

constexpr double kDt = 1.0 / 60.0;

// A mission scene "Level_03" holding only the pause menu with its panel, group and three buttons.
class InGamePauseMenuTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The scene builders only count how often they run, and for the mission also create the
        // menu. The counts show which scene was loaded and whether it was loaded twice.
        engine::SceneManager::RegisterScene("MainMenu", 1, [this](engine::Scene&) { ++built["MainMenu"]; });
        engine::SceneManager::RegisterScene("Level_03", 6, [this](engine::Scene&) {
            ++built["Level_03"];
            engine::GameObject& go = engine::GameObject::Create("Pause");
            go.SetActive(false);
            engine::GameObject& panel = engine::GameObject::Create("Panel", &go.transform());
            // Runs again when the mission is reloaded, so the pointer then refers to the new menu
            // and not to the one whose button was pressed.
            menu = &go.AddComponent<InGamePauseMenu>();
            menu->pausePanelRoot = &panel;
            menu->pauseCanvasGroup = &panel.AddComponent<engine::CanvasGroup>();
            menu->continueButton =
                &engine::GameObject::Create("Continue", &panel.transform()).AddComponent<engine::Button>();
            menu->restartButton =
                &engine::GameObject::Create("Restart", &panel.transform()).AddComponent<engine::Button>();
            menu->mainMenuButton =
                &engine::GameObject::Create("Menu", &panel.transform()).AddComponent<engine::Button>();
            menu->toggleWithEscapeKey = true;
            // Replaces the exit report with a counter, so that a restart can be told apart from
            // leaving for the main menu.
            menu->logManualExit = [this] { ++manualExits; };
            go.SetActive(true);
        });
        (void)engine::SceneManager::LoadSceneAsync("Level_03");
        // Loading finishes in the frame loop, so the scene and its menu do not exist until these
        // frames have run. The assertion stops a test from going on with a null menu.
        Step(2, kDt);
        ASSERT_EQ(built["Level_03"], 1);
        engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Level_03"));
    }
    // As the app's scripted input presses it: down one frame, up the next.
    void PressEscape() {
        engine::Input::Install();  // the frame loop pumps the script, as the app does
        engine::Input::SetScript(std::move(engine::InputScript::Parse("frame 0 key press Escape")).Value());
        // The second frame releases the key. Without it the next call would find Escape still held
        // and there would be no new press.
        Step(2, kDt);
    }
    std::map<std::string, int> built;
    int manualExits = 0;
    InGamePauseMenu* menu = nullptr;
};

}  // namespace

TEST_F(InGamePauseMenuTest, OpeningStopsTimeAndClosingGoesBackToFullSpeed) {
    EXPECT_FALSE(menu->pausePanelRoot->activeSelf());
    EXPECT_EQ(menu->pauseCanvasGroup->alpha, 0.f);
    menu->OpenPause();
    menu->OpenPause();  // a second open keeps the first state
    EXPECT_TRUE(menu->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_TRUE(menu->pausePanelRoot->activeSelf());
    EXPECT_TRUE(menu->pauseCanvasGroup->interactable);
    // Goes through the button's event, so the test also covers that the menu connected itself to
    // the button.
    menu->continueButton->onClick.Invoke();
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    menu->ClosePause();  // while running: nothing changes
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(InGamePauseMenuTest, PauseDuringTheLastKillSlowMotionResumesIntoIt) {
    TimeScaleOwner::BeginSlowMotion(0.25f, 0.005f);
    menu->OpenPause();
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    // The menu remembers the speed it interrupted, 0.25, although the engine's scale is already 0.
    EXPECT_FLOAT_EQ(menu->TimeScaleBeforePause(), 0.25f);
    TimeScaleOwner::EndSlowMotion();  // the slow motion ends while paused: the pause holds
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    TimeScaleOwner::BeginSlowMotion(0.25f, 0.005f);
    menu->ClosePause();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f);  // back into the slow motion, not to full speed
}

TEST_F(InGamePauseMenuTest, EscapeOpensAndClosesThePanel) {
    PressEscape();
    EXPECT_TRUE(menu->IsPaused());
    EXPECT_TRUE(menu->pausePanelRoot->activeSelf());
    PressEscape();
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_FALSE(menu->pausePanelRoot->activeSelf());
}

TEST_F(InGamePauseMenuTest, RestartLoadsTheMissionOnceWithTimeRunningAndNoSlowMotion) {
    TimeScaleOwner::BeginSlowMotion(0.25f, 0.005f);
    menu->OpenPause();
    // Keeps the menu being left, as the reload overwrites the member. Its buttons are pressed
    // before the next frame, while it is still alive.
    InGamePauseMenu* first = menu;
    first->restartButton->onClick.Invoke();
    // Once the first press has started the restart, a second restart and a change to the main menu
    // are both ignored.
    first->restartButton->onClick.Invoke();
    first->mainMenuButton->onClick.Invoke();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_FALSE(TimeScaleOwner::IsSlowMotion());
    EXPECT_FALSE(TimeScaleOwner::IsPaused());
    Step(3, kDt);
    // One build from SetUp and one from the restart; a second accepted press would have made it
    // three.
    EXPECT_EQ(built["Level_03"], 2);
    EXPECT_EQ(built["MainMenu"], 0);
    EXPECT_EQ(manualExits, 0);  // a restart is no manual exit
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(InGamePauseMenuTest, LeavingLoadsTheMainMenuOnceAndALateEscapeDoesNotPause) {
    menu->OpenPause();
    menu->mainMenuButton->onClick.Invoke();
    menu->mainMenuButton->onClick.Invoke();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    // The load has been requested but the old menu still exists. Pausing now would set the time
    // scale to 0 and carry it into the main menu.
    menu->OpenPause();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
    Step(3, kDt);
    EXPECT_EQ(built["MainMenu"], 1);
    EXPECT_EQ(manualExits, 1);
}

TEST_F(InGamePauseMenuTest, DestroyingThePausedMenuGivesTheTimeBack) {
    menu->OpenPause();
    // The menu pointer is invalid from here on, so only the static time scale is read. The pause
    // lives outside the menu and would outlast it if destruction did not release it.
    engine::DestroyImmediate(&menu->gameObject());
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}
