// The tutorial scene's scripted parts against a player who does nothing: the main battle's timeline
// waits for the hand-over, so nothing shoots at the allies while the first hint waits.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/PlayableDirector.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/Health.h"
#include "game/progress/TutorialGlobal.h"
#include "game/startup/GameServices.h"
#include "game/tutorial/TutorialLevelManager.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

class TutorialSceneIdleTest : public testing_support::GameTest {
protected:
    // Current over maximum of every ally still listed, in percent.
    static double AlliesPercent(int& count) {
        double current = 0.0, maximum = 0.0;
        count = 0;
        for (const auto& entry : game::AllyRegistry::All()) {
            const game::AllyUnit* unit = entry.Get();
            const game::Health* health = unit ? unit->Health() : nullptr;
            if (!health) continue;
            ++count;
            current += health->IsDestroyed() ? 0 : health->CurrentHealth();
            maximum += health->MaxHealth();
        }
        return maximum > 0.0 ? current * 100.0 / maximum : 100.0;
    }

    testing_support::ScopedDataFolder data;
};

TEST_F(TutorialSceneIdleTest, AnIdlePlayerOnTheFirstStageKeepsEveryAllyWhole) {
    (void)engine::SceneManager::LoadSceneAsync("TutorialScene", engine::LoadSceneMode::Single);
    for (int i = 0; i < 60 && ActiveScene() != "TutorialScene"; ++i) Step();
    ASSERT_EQ(ActiveScene(), "TutorialScene");
    const game::TutorialLevelManager* flow = engine::FindFirst<game::TutorialLevelManager>();
    ASSERT_NE(flow, nullptr);
    const engine::PlayableDirector* main = flow->_mainDirector.Get();
    ASSERT_NE(main, nullptr);

    // Three minutes of game time, a frame every 1/30 s.
    for (int second = 0; second < 180; ++second) {
        Step(30, 1.0 / 30.0);
        ASSERT_EQ(main->state(), engine::PlayState::Stopped) << "the main battle runs at " << second << " s";
    }
    int allies = 0;
    EXPECT_DOUBLE_EQ(AlliesPercent(allies), 100.0);
    EXPECT_GT(allies, 0) << "the scene has allies to keep";
    EXPECT_FALSE(flow->MainBattleStarted());
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 0) << "still on the first stage";
}

}  // namespace
