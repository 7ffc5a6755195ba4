// The back key (Escape on the desktop) in the built main menu: popups first, then the weapon-card list, and
// nothing at the root.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/Arsenal.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/TutorialGlobal.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

class MenuBackKeyTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (_escape == 0) return;
            engine::Input::InjectKey(engine::KeyCode::Escape, _escape == 2);
            --_escape;
        });
        game::TutorialGlobal::SetTempTutorialStage(24);  // the tutorial is behind the player
        (void)engine::SceneManager::LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
        for (int i = 0; i < 120 && !engine::FindFirst<game::MenuSwitcher>(); ++i) Step();
        Step(30);
        ASSERT_NE(engine::FindFirst<game::MenuSwitcher>(), nullptr);
    }
    // Presses and lets go, then gives the menus time to animate.
    void Back() {
        _escape = 2;
        Step(60);
    }
    static game::ArsenalMenuController& Arsenal() {
        return *engine::FindFirst<game::ArsenalMenuController>(true);
    }
    static game::MenuSwitcher& Tabs() { return *engine::FindFirst<game::MenuSwitcher>(); }
    static bool Browsing() { return Arsenal().browseRoot->activeInHierarchy(); }
    static bool Choosing() { return Arsenal().typeSelectionRoot->activeInHierarchy(); }
    static bool Shown(const game::StarsLockedPopup* popup) {
        return popup && popup->gameObject().activeInHierarchy() && popup->visibilityCanvasGroup &&
               popup->visibilityCanvasGroup->alpha > 0.f;
    }

    testing_support::ScopedDataFolder data;
    int _escape = 0;
};

TEST_F(MenuBackKeyTest, ClosesTheTopPopupThenLeavesTheCardListAndDoesNothingAtTheRoot) {
    // At the root: the menu stays, on its tab.
    const int tab = Tabs().CurrentIndex();
    Back();
    EXPECT_EQ(Tabs().CurrentIndex(), tab);
    ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenu");

    // A locked mission's popup over the console: closed by the key, the console still there.
    game::LevelButtonsSpawner& missions = *engine::FindFirst<game::LevelButtonsSpawner>();
    engine::Button* locked = missions.GetButtonByIndex(5);
    ASSERT_NE(locked, nullptr);
    locked->Click();
    Step(60);
    auto* popup = engine::FindFirst<game::LockedLevelBlockedPopup>();
    ASSERT_TRUE(Shown(popup)) << "a locked mission opens its popup";
    Back();
    EXPECT_FALSE(Shown(engine::FindFirst<game::LockedLevelBlockedPopup>()));
    EXPECT_EQ(Tabs().CurrentIndex(), tab);

    // The arsenal's card list goes back to the type selection; there the key does nothing more.
    Tabs().ShowMenu1();
    Step(30);
    ASSERT_TRUE(Choosing());
    Arsenal().typeButtons.front().button->Click();
    Step(30);
    ASSERT_TRUE(Browsing());
    Back();
    EXPECT_TRUE(Choosing());
    EXPECT_FALSE(Browsing());
    Back();
    EXPECT_TRUE(Choosing());
    EXPECT_EQ(Tabs().CurrentIndex(), 1);
}

}  // namespace
