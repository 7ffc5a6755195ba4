// The main menu's tutorial stages against a player who is off the happy path: a mission that a stage needs
// is still locked, and popups come up while a stage highlights something.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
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
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

using engine::Vec2;

class TutorialMenuStagesTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Touches go in at the frame's input step, as a finger's would.
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (_touch.phase == Touch::None) return;
            engine::Input::InjectTouch(
                4, _touch.phase == Touch::Down ? engine::TouchPhase::Began : engine::TouchPhase::Ended,
                _touch.at);
            _touch.phase = _touch.phase == Touch::Down ? Touch::Up : Touch::None;
        });
    }
    // Opens the main menu as coming back from a mission, with the stored stage `stage`.
    void OpenMenuAt(int stage) { OpenAt("MainMenu", stage); }
    void OpenAt(const std::string& scene, int stage) {
        game::TutorialGlobal::SetTempTutorialStage(stage);
        (void)engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
        for (int i = 0; i < 120 && ActiveScene() != scene; ++i) Step();
        ASSERT_EQ(ActiveScene(), scene);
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
    static bool StageShown(int stage) {
        const game::UITutorialService* runner = Runner();
        const game::UIMessageService* box = game::UIMessageService::Instance();
        return RunningStage() == stage && runner->WaitingForCompletion() && box && !box->Typing();
    }
    bool WaitForStage(int stage, int frames = 900) {
        for (int i = 0; i < frames && !StageShown(stage); ++i) Step();
        return StageShown(stage);
    }
    // The hint box is clear of the highlight and its finger, and the finger's ring taps the element itself.
    static void ExpectHintClearAndRingOnTheElement(int stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const game::UIOverlayService& overlay = *game::UIOverlayService::Instance();
        const game::UIMessageService& box = *game::UIMessageService::Instance();
        const engine::RectTransform* element = overlay.ActiveElement();
        ASSERT_NE(element, nullptr);
        const engine::Rect hint = box.ScreenRect();
        const engine::Rect lit = overlay.HighlightScreenRect();
        const bool apart = hint.xMax() <= lit.xMin() || lit.xMax() <= hint.xMin() ||
                           hint.yMax() <= lit.yMin() || lit.yMax() <= hint.yMin();
        EXPECT_TRUE(!box.Visible() || apart)
            << "the hint (" << hint.x << ", " << hint.y << ", " << hint.width << " x " << hint.height
            << ") covers " << element->gameObject().name << " and its finger (" << lit.x << ", " << lit.y
            << ", " << lit.width << " x " << lit.height << ")";
        const Vec2 ring = overlay.FingerTapPoint();
        const engine::Rect r = element->rect();
        const Vec2 a = element->LocalToScreen(r.min()), b = element->LocalToScreen(r.max());
        EXPECT_TRUE(ring.x > std::min(a.x, b.x) && ring.x < std::max(a.x, b.x) &&
                    ring.y > std::min(a.y, b.y) && ring.y < std::max(a.y, b.y))
            << "the ring at (" << ring.x << ", " << ring.y << ") is off " << element->gameObject().name;
        if (element->GetComponent<engine::Button>()) {
            EXPECT_TRUE(Under(engine::EventSystem::Raycast(ring), element->gameObject()))
                << "a tap at the ring (" << ring.x << ", " << ring.y << ") misses "
                << element->gameObject().name;
        }
    }
    // Taps where the finger's ring taps.
    void TapTheRing() { Tap(game::UIOverlayService::Instance()->FingerTapPoint()); }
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

// The mission before is not won yet (mission 2 left or lost; the tutorial battle's win lost to a kill before
// it was saved), so the stage's mission is still locked when it comes: the stage highlights nothing, leaves
// the menu free and says what opens it; once the mission before is won, the same stage leads on.
TEST_F(TutorialMenuStagesTest, AMissionStageWaitsForItsMissionAndLeavesTheMenuFree) {
    struct Case {
        int stage, mission;
        const char* hint;
    };
    for (const Case c : {Case{11, 2, "пройдіть місію 1"}, Case{17, 3, "пройдіть місію 2"}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        game::IProgressSave& progress = game::PlayerProgress::Instance();
        progress.ResetProgress();
        for (int won = 1; won < c.mission - 1; ++won) progress.RecordLevelWin(won, 3);
        OpenMenuAt(c.stage);
        Step(240);
        ASSERT_EQ(RunningStage(), c.stage);
        EXPECT_FALSE(Runner()->WaitingForCompletion());
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->ActiveElement(), nullptr) << "nothing locked is highlighted";
        EXPECT_FALSE(overlay->BlockingRays());
        EXPECT_FALSE(overlay->InputBlocked());
        EXPECT_NE(Hint().find(c.hint), std::string::npos) << Hint();

        // The player can take the mission before again: its button answers a tap.
        engine::Button* before = Missions().GetButtonByIndex(c.mission - 1);
        ASSERT_NE(before, nullptr);
        Tap(Centre(*before->GetComponent<engine::RectTransform>()));
        EXPECT_EQ(Missions().SelectedLevelIndex(), c.mission - 1);

        // The mission before won: back in the menu, the stage highlights its mission.
        progress.RecordLevelWin(c.mission - 1, 3);
        OpenMenuAt(c.stage);
        Step(240);
        ASSERT_EQ(RunningStage(), c.stage);
        EXPECT_TRUE(Runner()->WaitingForCompletion());
        engine::Button* wanted = Missions().GetButtonByIndex(c.mission);
        ASSERT_NE(wanted, nullptr);
        EXPECT_EQ(overlay->ActiveElement(), wanted->GetComponent<engine::RectTransform>());
        Tap(Centre(*wanted->GetComponent<engine::RectTransform>()));
        EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), c.stage + 1);
    }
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

// At every aspect from 4:3 to 20:9 the hint box stands clear of what a stage highlights, and a tap where the
// finger's ring taps lands on the element and moves the tutorial on: the arsenal's stages, the tabs, the
// mission grid and the buffs.
TEST_F(TutorialMenuStagesTest, TheHintIsClearOfTheHighlightAndTheRingTapsItAtEveryAspect) {
    const struct {
        int width, height;
    } sizes[] = {{960, 720}, {1280, 720}, {1560, 720}, {1600, 720}, {2400, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Screen::SetSize(size.width, size.height);
        game::IProgressSave& progress = game::PlayerProgress::Instance();
        progress.RecordLevelWin(1, 3);
        OpenMenuAt(6);
        // 6 the arsenal tab, 7 the rockets, 8 their card, 9 equip, 10 the missions tab, 11 mission 2.
        for (int stage = 6; stage <= 11; ++stage) {
            ASSERT_TRUE(WaitForStage(stage)) << "stage " << stage << " never asked; at " << RunningStage();
            ExpectHintClearAndRingOnTheElement(stage);
            TapTheRing();
        }
        ASSERT_TRUE(WaitForStage(12));
        ExpectHintClearAndRingOnTheElement(12);

        progress.RecordLevelWin(2, 3);
        OpenMenuAt(13);
        // 13 the buffs tab (14 repeats it and passes), 15 a buff, 16 the missions tab, 17 mission 3.
        for (const int stage : {13, 15, 16, 17}) {
            ASSERT_TRUE(WaitForStage(stage)) << "stage " << stage << " never asked; at " << RunningStage();
            ExpectHintClearAndRingOnTheElement(stage);
            TapTheRing();
        }
        ASSERT_TRUE(WaitForStage(18));
    }
}

// The battle's last stage points at the allies' bar under the top of the screen, where the hint box stands
// by default: the box moves off it and its finger.
TEST_F(TutorialMenuStagesTest, TheAlliesBarStageHintStandsClearOfTheBarAtEveryAspect) {
    for (const auto& size :
         {Vec2(960.f, 720.f), Vec2(1280.f, 720.f), Vec2(1600.f, 720.f), Vec2(2400.f, 1080.f)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        engine::Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        OpenAt("TutorialScene", 4);
        ASSERT_TRUE(WaitForStage(4, 300)) << "at " << RunningStage();
        ExpectHintClearAndRingOnTheElement(4);
    }
}

}  // namespace
