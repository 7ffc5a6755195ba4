// The main menu's tutorial stages against a player who is off the happy path: a mission that a stage needs
// is still locked, and popups come up while a stage highlights something.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/TutorialGlobal.h"
#include "game/startup/GameServices.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/tutorial/UITutorialService.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

using engine::Vec2;

class TutorialMenuStagesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::Input::Install();
        engine::UiSystem::Install();
        game::InstallGameServices();
        scenes::RegisterAllScenes();
        // Touches go in at the frame's input step, as a finger's would.
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (_touch.phase == Touch::None) return;
            engine::Input::InjectTouch(
                4, _touch.phase == Touch::Down ? engine::TouchPhase::Began : engine::TouchPhase::Ended,
                _touch.at);
            _touch.phase = _touch.phase == Touch::Down ? Touch::Up : Touch::None;
        });
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineTest::TearDown();
    }
    static std::string ActiveScene() {
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
    // Opens the main menu as coming back from a mission, with the stored stage `stage`.
    void OpenMenuAt(int stage) {
        game::TutorialGlobal::SetTempTutorialStage(stage);
        (void)engine::SceneManager::LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
        for (int i = 0; i < 120 && ActiveScene() != "MainMenu"; ++i) Step();
        ASSERT_EQ(ActiveScene(), "MainMenu");
    }
    static const game::UITutorialService* Runner() { return engine::FindFirst<game::UITutorialService>(); }
    static int RunningStage() {
        const game::UITutorialService* runner = Runner();
        return runner && runner->CurrentStage() ? runner->CurrentStage()->stageIndex : -1;
    }
    static std::string Hint() {
        const game::UIMessageService* box = game::UIMessageService::Instance();
        const engine::Text* text = box ? box->_messageText.Get() : nullptr;
        return text && box->Visible() ? text->text : std::string();
    }
    static game::LevelButtonsSpawner& Missions() { return *engine::FindFirst<game::LevelButtonsSpawner>(); }
    static Vec2 Centre(const engine::RectTransform& rect) { return rect.LocalToScreen(rect.rect().center()); }
    void Tap(Vec2 at) {
        _touch = {Touch::Down, at};
        Step(12);
    }
    static bool Under(const engine::Graphic* g, const engine::GameObject& root) {
        for (const engine::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
            if (&t->gameObject() == &root) return true;
        return false;
    }

    testing_support::ScopedDataFolder data;
    struct Touch {
        enum Phase { None, Down, Up } phase = None;
        Vec2 at{0.f};
    } _touch;
};

// Mission 2 was left (or lost), so mission 3 is still locked when its stage comes: the stage highlights
// nothing, leaves the menu free and says what opens it; once mission 2 is won, the same stage leads on.
TEST_F(TutorialMenuStagesTest, TheMissionThreeStageWaitsForMissionTwoAndLeavesTheMenuFree) {
    game::IProgressSave& progress = game::PlayerProgress::Instance();
    progress.RecordLevelWin(1, 3);
    OpenMenuAt(17);
    Step(240);
    ASSERT_EQ(RunningStage(), 17);
    EXPECT_FALSE(Runner()->WaitingForCompletion());
    const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->ActiveElement(), nullptr) << "nothing locked is highlighted";
    EXPECT_FALSE(overlay->BlockingRays());
    EXPECT_FALSE(overlay->InputBlocked());
    EXPECT_NE(Hint().find("пройдіть місію 2"), std::string::npos) << Hint();

    // The player can take mission 2 again: its button answers a tap.
    engine::Button* second = Missions().GetButtonByIndex(2);
    ASSERT_NE(second, nullptr);
    Tap(Centre(*second->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(Missions().SelectedLevelIndex(), 2);

    // Mission 2 won: back in the menu, stage 17 highlights mission 3.
    progress.RecordLevelWin(2, 3);
    OpenMenuAt(17);
    Step(240);
    ASSERT_EQ(RunningStage(), 17);
    EXPECT_TRUE(Runner()->WaitingForCompletion());
    engine::Button* third = Missions().GetButtonByIndex(3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(overlay->ActiveElement(), third->GetComponent<engine::RectTransform>());
    Tap(Centre(*third->GetComponent<engine::RectTransform>()));
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 18);
}

// A popup that opens while a stage dims the menu and blocks its touches draws over the dimming and takes
// the tap on its own button.
TEST_F(TutorialMenuStagesTest, APopupShownDuringAStageIsAboveTheOverlayAndTakesItsTaps) {
    game::IProgressSave& progress = game::PlayerProgress::Instance();
    progress.RecordLevelWin(1, 3);
    progress.RecordLevelWin(2, 3);
    OpenMenuAt(17);
    Step(240);
    const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
    ASSERT_TRUE(overlay && overlay->BlockingRays()) << "stage 17 highlights mission 3";
    Missions().ClickMission(5);  // still locked
    Step(60);
    game::LockedLevelBlockedPopup* popup = Missions().LockedPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->gameObject().activeInHierarchy());
    ASSERT_NE(popup->closeButton.Get(), nullptr);
    const Vec2 close = Centre(*popup->closeButton.Get()->GetComponent<engine::RectTransform>());
    const engine::Graphic* hit = engine::EventSystem::Raycast(close);
    EXPECT_TRUE(Under(hit, popup->gameObject()))
        << "the tap lands on " << (hit ? hit->gameObject().name : std::string("nothing"));
    Tap(close);
    Step(60);
    EXPECT_FALSE(popup->gameObject().activeInHierarchy()) << "its button closed it";
    EXPECT_EQ(RunningStage(), 17) << "the stage still waits for mission 3";
}

}  // namespace
