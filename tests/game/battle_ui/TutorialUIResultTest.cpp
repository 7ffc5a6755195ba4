/*
 * Checks the tutorial's result screen: which button each outcome offers, and that a tap loads its
 * scene during the click. The screen is built inactive, wired and then woken, as its references
 * must be in place first. Show is called for a win and then a defeat on the same object, so the
 * second call must undo the first. The test then restarts from a paused slow motion and counts
 * scene builds.
 */
#include "game/battle_ui/TutorialUIResult.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/time/TimeScaleOwner.h"
#include "game/types/LevelResult.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class TutorialUIResultTest : public testing_support::EngineTest {};

}  // namespace

TEST_F(TutorialUIResultTest, AWinOffersTheMenuADefeatTheRestartAndBothLoadAtOnce) {
    std::map<std::string, int> built;
    for (const char* name : {"MainMenu", "TutorialScene"})
        engine::SceneManager::RegisterScene(name, name[0] == 'M' ? 1 : 3,
                                            [&built, name](engine::Scene&) { ++built[name]; });
    engine::GameObject& root = engine::GameObject::Create("TutorialResults");
    root.SetActive(false);
    engine::GameObject& panel = engine::GameObject::Create("Panel", &root.transform());
    auto& menu = engine::GameObject::Create("Menu", &panel.transform()).AddComponent<engine::Button>();
    auto& restart = engine::GameObject::Create("Restart", &panel.transform()).AddComponent<engine::Button>();
    auto& title = engine::GameObject::Create("Title", &panel.transform()).AddComponent<engine::Text>();
    auto& screen = root.AddComponent<TutorialUIResult>();
    screen.panelRoot = &panel;
    screen.goToMenuButton = &menu;
    screen.restartButton = &restart;
    screen.titleText = &title;
    root.SetActive(true);
    EXPECT_FALSE(panel.activeSelf());

    struct Case {
        bool win;
        bool menuShown;
        bool restartShown;
    };
    for (const Case c : {Case{true, true, false}, Case{false, false, true}}) {
        SCOPED_TRACE(c.win);
        screen.Show(c.win ? LevelResult::CreateWin(1, 3, 3, 3) : LevelResult::CreateLose(1, 0, 3, "x"));
        EXPECT_EQ(menu.gameObject().activeSelf(), c.menuShown);
        EXPECT_EQ(restart.gameObject().activeSelf(), c.restartShown);
    }

    // Paused during the last kill's slow motion: the load puts the owner and the clock back together.
    const float normalStep = engine::Time::FixedDeltaTime();
    // The fixed step shrinks with the time scale, and the pause is laid on top, so the restart has
    // two separate states to clear as well as both clock values.
    TimeScaleOwner::BeginSlowMotion(0.25f, normalStep / 4.f);
    TimeScaleOwner::SetPaused(true);
    restart.onClick.Invoke();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);  // at once, no frame end awaited
    EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), normalStep);
    EXPECT_FALSE(TimeScaleOwner::IsPaused());
    EXPECT_FALSE(TimeScaleOwner::IsSlowMotion());
    menu.onClick.Invoke();  // a second tap loads nothing more
    // Gives the requested load time to run; only then do the build counts mean anything.
    Step(3);
    EXPECT_EQ(built["TutorialScene"], 1);
    EXPECT_EQ(built["MainMenu"], 0);
}
