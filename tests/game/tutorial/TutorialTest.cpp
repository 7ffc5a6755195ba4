// The stage runner, its conditions, the focus overlay and the hint box on small scenes built in code.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetReader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/AimCanvasUI.h"
#include "game/menus/UiGridLayout.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/TutorialGlobal.h"
#include "game/startup/GameServices.h"
#include "game/tutorial/TutorialConditions.h"
#include "game/tutorial/TutorialStageList.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/tutorial/UITutorialService.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using List = game::TutorialStageList;

class TutorialTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        engine::SceneManager::RegisterScene("Tutorial", 200, [this](engine::Scene&) { Build(); });
    }

    // The overlay and the box as the game makes them; a panel with three buttons.
    void Build() {
        engine::GameObject& overlayRoot = engine::GameObject::Create("Overlay");
        auto& canvas = overlayRoot.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(overlayRoot);
        auto& overlay = overlayRoot.AddComponent<game::UIOverlayService>();
        overlay._canvas = &canvas;
        overlay._fadePanel = &PanelImage(overlayRoot, "Dim");
        overlay._raycastBlocker = &PanelImage(overlayRoot, "RayBlocker");
        overlay._inputBlockFade = &PanelImage(overlayRoot, "InputBlock");
        engine::GameObject& finger = engine::GameObject::Create("Finger", &overlayRoot.transform());
        overlay._finger = &engine::RectTransform::Ensure(finger);

        engine::GameObject& boxRoot = engine::GameObject::Create("Messages");
        boxRoot.AddComponent<engine::Canvas>();
        auto& box = boxRoot.AddComponent<game::UIMessageService>();
        engine::GameObject& container = engine::GameObject::Create("Box", &boxRoot.transform());
        box._messageContainer = &engine::RectTransform::Ensure(container);
        box._canvasGroup = &container.AddComponent<engine::CanvasGroup>();
        engine::GameObject& text = engine::GameObject::Create("Text", &container.transform());
        engine::RectTransform::Ensure(text).SetSizeDelta(Vec2(600.f, 100.f));
        box._messageText = &text.AddComponent<engine::Text>();

        engine::GameObject& menu = engine::GameObject::Create("Menu");
        menu.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(menu);
        panel = &engine::GameObject::Create("Panel", &menu.transform());
        engine::RectTransform::Ensure(*panel).SetSizeDelta(Vec2(600.f, 400.f));
        for (const char* name : {"First", "Second", "Third"}) {
            engine::GameObject& b = engine::GameObject::Create(name, &panel->transform());
            auto& rect = engine::RectTransform::Ensure(b);
            rect.SetAnchors(Vec2(0.f), Vec2(1.f, 0.f));
            rect.SetSizeDelta(Vec2(-20.f, 80.f));
            b.AddComponent<engine::Image>();
            b.AddComponent<engine::Button>();
        }
        if (withAim) engine::GameObject::Create("Aim").AddComponent<game::AimCanvasLogicUI>();
        if (list) {
            auto& runner = engine::GameObject::Create("Runner").AddComponent<game::UITutorialService>();
            runner.stages = list;
            runner._useConvertedStage = list->useConvertedStage;
        }
    }
    static engine::Image& PanelImage(engine::GameObject& parent, const char* name) {
        engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
        engine::RectTransform::Ensure(go).Stretch();
        return go.AddComponent<engine::Image>();
    }
    void Load() {
        (void)engine::SceneManager::LoadSceneAsync("Tutorial", engine::LoadSceneMode::Single);
        Step(2);
    }
    static engine::RectTransform& Rect(const char* name) { return *game::NamedTargetGiver::FindRect(name); }
    static std::shared_ptr<List> Parse(const nlohmann::json& j, engine::AssetDatabase* db = nullptr) {
        return List::Parse(engine::AssetReader(j, "tutorial/Test.json", "Test", db));
    }
    // The shipped definitions, for lists that name buffs and weapons.
    static engine::AssetDatabase& Definitions() {
        game::InstallGameServices();
        engine::AssetDatabase& db = engine::AssetDatabase::Default();
        game::RegisterTutorialContent(db);
        return db;
    }
    // Stages first..last, each highlighting "First" until the button with its number is clicked.
    static nlohmann::json Stages(int first, int last, bool convert) {
        nlohmann::json j = {{"stages_range", {first, last}}, {"useConvertedStage", convert}};
        j["stages"] = nlohmann::json::array();
        for (int i = first; i <= last; ++i)
            j["stages"].push_back(
                {{"stage", i},
                 {"transition", nlohmann::json::object({{"message", "Етап " + std::to_string(i)}})},
                 {"main", {{"target", "First"}, {"finger", true}}},
                 {"complete", {{"type", "ButtonClicked"}, {"buttonId", 1}}}});
        j["trackers"] = nlohmann::json::array({{{"object", "First"}, {"buttonId", 1}}});
        return j;
    }
    static game::UITutorialService& Runner() { return *engine::FindFirst<game::UITutorialService>(); }
    static game::UIOverlayService& Overlay() { return *game::UIOverlayService::Instance(); }
    static game::UIMessageService& Box() { return *game::UIMessageService::Instance(); }

    std::shared_ptr<List> list;
    bool withAim = false;  // the aiming overlay's logic, without any enemy
    engine::GameObject* panel = nullptr;
};

// Where a runner starts for each stored stage: converted to its checkpoint unless it is exactly 5, as the
// runner is set.
TEST_F(TutorialTest, TheRunnerStartsAtTheStoredStageOrItsCheckpoint) {
    const struct {
        int stored;
        bool convert;
        int runs;
    } cases[] = {{3, true, 0},  {3, false, 3}, {5, true, 5},   {5, false, 5},
                 {-7, true, 0}, {8, true, 6},  {13, true, 14}, {20, true, 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + (c.convert ? " converted" : ""));
        game::TutorialGlobal::SetTempTutorialStage(c.stored);
        list = Parse(Stages(0, 23, c.convert));
        Load();
        EXPECT_EQ(Runner().CurrentStageIndex(), c.runs);
        EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(),
                  c.convert && c.stored != 5 ? c.runs : c.stored);
        EXPECT_TRUE(log.Contains("[Tutorial] Stage " + std::to_string(c.runs) + " started"));
        log.Clear();
    }
}

// A click completes the stage at once: the next number is stored and logged, and the next stage starts.
TEST_F(TutorialTest, AClickCompletesTheStageAndTheNextStartsAtOnce) {
    game::TutorialGlobal::SetTempTutorialStage(7);
    list = Parse(Stages(7, 9, false));
    Load();
    Step(120);
    ASSERT_TRUE(Runner().WaitingForCompletion());
    EXPECT_EQ(Overlay().ActiveElement(), &Rect("First"));
    EXPECT_TRUE(Overlay().FingerShown());
    EXPECT_TRUE(Box().Visible());
    // A click on another button does not count.
    Rect("Second").GetComponent<engine::Button>()->Click();
    Step(2);
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 7);
    Rect("First").GetComponent<engine::Button>()->Click();
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 8) << "stored at the click, before any frame";
    Step(1);
    EXPECT_TRUE(log.Contains("[Tutorial] Stage 8 started"));
    EXPECT_EQ(Runner().CurrentStageIndex(), 8);
    EXPECT_EQ(log.Count("Button clicked - 1"), 1);
}

// Faults that would hold a player for ever: a stage waiting on a button that no longer exists moves on, and
// a stored stage past the list ends the scene's tutorial without touching the stored value.
TEST_F(TutorialTest, AStageWhoseButtonIsGoneMovesOnAndAStagePastTheListDoesNothing) {
    game::TutorialGlobal::SetTempTutorialStage(0);
    list = Parse(Stages(0, 1, false));
    Load();
    Step(60);
    ASSERT_TRUE(Runner().WaitingForCompletion());
    engine::Destroy(&Rect("First").gameObject());  // the highlighted button, destroyed while lifted
    Step(3);
    EXPECT_TRUE(log.Contains("can no longer hold; going on"));
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 2);
    EXPECT_EQ(Overlay().ActiveElement(), nullptr);
    EXPECT_FALSE(Overlay().FingerShown());
    EXPECT_FALSE(Overlay().BlockingRays());

    log.Clear();
    game::TutorialGlobal::SetTempTutorialStage(30);
    list = Parse(Stages(0, 1, false));
    Load();
    Step(30);
    EXPECT_TRUE(log.Contains("[Tutorial] no stage 30 here"));
    EXPECT_FALSE(log.Contains("started"));
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 30);
    EXPECT_FALSE(Overlay().BlockingRays());
    EXPECT_FALSE(Box().Visible());
}

// A bad list names its file, its field and the reason.
TEST_F(TutorialTest, ABadStageListNamesFileFieldAndReason) {
    const auto with = [](auto change) {
        nlohmann::json j = Stages(0, 2, false);
        change(j);
        return j;
    };
    const struct {
        nlohmann::json file;
        const char* expected;
    } cases[] = {
        {with([](nlohmann::json& j) { j["stages"].erase(1); }), "no stage 1"},
        {with([](nlohmann::json& j) { j["stages"][2]["stage"] = 0; }), "0 twice"},
        {with([](nlohmann::json& j) { j["stages"][0]["stage"] = 9; }), "outside stages_range"},
        {with([](nlohmann::json& j) { j["stages"][0]["complete"]["type"] = "Clicked"; }),
         "unknown condition"},
        {with([](nlohmann::json& j) {
             j["stages"][0]["main"] = nlohmann::json::object({{"finger", true}});
         }),
         "needs a target"},
        {with([](nlohmann::json& j) {
             std::string text;  // letters of the interface's alphabet, too many of them
             for (int i = 0; i < 120; ++i) text += "я";
             j["stages"][0]["transition"]["message"] = text;
         }),
         "longer than the message box shows"},
        {with([](nlohmann::json& j) { j.erase("stages_range"); }), "stages_range"},
        // Numbers past an int are refused before any conversion, naming the element.
        {with([](nlohmann::json& j) {
             j["stages_range"] = {0, 2147483647};
         }),
         "'stages_range[1]': out of range (0 to 9999)"},
        {with([](nlohmann::json& j) {
             j["stages_range"] = {-1e300, 2};
         }),
         "'stages_range[0]': out of range"},
        {with([](nlohmann::json& j) {
             j["stages_range"] = {0.5, 2};
         }),
         "'stages_range[0]': expected a whole"},
        {with([](nlohmann::json& j) {
             j["flow"] = {{"parts", {{{"enemies", {3e38}}}}}};
         }),
         "'flow.parts[0].enemies[0]': out of range (0 to 255)"},
        {with([](nlohmann::json& j) {
             j["flow"] = {{"parts", {{{"enemies", {1, 2.5}}}}}};
         }),
         "'flow.parts[0].enemies[1]': expected a whole number"},
        // A range every stage of which must be listed is bounded by a list's length.
        {with([](nlohmann::json& j) {
             j["stages_range"] = {0, 9999};
         }),
         "'stages_range': spans 10000 stages; a list holds at most 64"},
        {with([](nlohmann::json& j) {
             j["trackers"] = std::vector<nlohmann::json>(65, {{"object", "B"}});
         }),
         "'trackers': holds 65 entries"},
        {with([](nlohmann::json& j) { j["stages"][0]["delay"] = 1e300; }),
         "'stages[0].delay': number out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            Parse(c.file);
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("tutorial/Test.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

// The shipped lists load, cover the stored stages without a hole, and every restart checkpoint of the table
// is a stage of the scene the start-up sends that player to.
TEST_F(TutorialTest, TheShippedListsMatchTheCheckpointTable) {
    game::InstallGameServices();
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    game::RegisterTutorialContent(db);
    auto scene = db.Load<List>(List::Kind, "TutorialScene");
    auto menu = db.Load<List>(List::Kind, "MainMenu");
    ASSERT_TRUE(scene) << scene.ErrorMessage();
    ASSERT_TRUE(menu) << menu.ErrorMessage();
    EXPECT_EQ(scene.Value()->firstStage, 0);
    EXPECT_EQ(scene.Value()->lastStage + 1, menu.Value()->firstStage);
    EXPECT_GT(menu.Value()->lastStage, 22);
    EXPECT_TRUE(scene.Value()->flow.present);
    for (int stored = -2; stored <= 24; ++stored) {
        const int checkpoint = game::TutorialGlobal::CheckpointOf(stored);
        const List& where = checkpoint < 5 ? *scene.Value() : *menu.Value();
        if (checkpoint > 23) continue;  // done: no list has it
        EXPECT_GE(checkpoint, where.firstStage) << stored;
        EXPECT_LE(checkpoint, where.lastStage) << stored;
    }
}

// The overlay lifts an element, pulses it and puts it back exactly, also in the middle of a pulse.
TEST_F(TutorialTest, TheOverlayPutsTheElementBackExactly) {
    Load();
    engine::RectTransform& second = Rect("Second");
    second.transform().SetLocalScale(Vec3(1.5f));
    const Vec2 size = second.sizeDelta();
    const Vec2 anchorMax = second.anchorMax();
    const int sibling = second.transform().GetSiblingIndex();
    Overlay().SetActiveInput(false);
    EXPECT_TRUE(Overlay().InputBlocked());
    Overlay().Show(&second, true, true, true, true, true, game::UIOverlayService::FingerAnimType::Tap, 1.f,
                   Vec2(10.f, -10.f), true);
    EXPECT_FALSE(Overlay().InputBlocked()) << "a highlight lifts the input block";
    EXPECT_EQ(second.transform().parent(), &Overlay()._canvas.Get()->transform());
    ASSERT_TRUE(Overlay().HasClone());
    EXPECT_EQ(Overlay().Clone()->transform().parent(), &panel->transform());
    EXPECT_EQ(Overlay().Clone()->transform().GetSiblingIndex(), sibling);
    EXPECT_TRUE(Overlay().Dimmed());
    EXPECT_TRUE(Overlay().BlockingRays());
    Step(20);  // mid-pulse
    EXPECT_NE(second.transform().localScale().x, 1.5f);
    Overlay().StopAll();
    Step(1);
    EXPECT_EQ(second.transform().parent(), &panel->transform());
    EXPECT_EQ(second.transform().GetSiblingIndex(), sibling);
    EXPECT_EQ(second.transform().localScale(), Vec3(1.5f));
    EXPECT_EQ(second.sizeDelta(), size);
    EXPECT_EQ(second.anchorMax(), anchorMax);
    EXPECT_FALSE(Overlay().HasClone());
    EXPECT_FALSE(Overlay().FingerShown());
    EXPECT_FALSE(Overlay().Dimmed());

    // Without lifting: the element stays in its panel, the finger and pulse still work on it.
    Overlay().Show(&second, true, false, false, false, true, game::UIOverlayService::FingerAnimType::Swipe,
                   1.f, std::nullopt, false);
    EXPECT_EQ(second.transform().parent(), &panel->transform());
    EXPECT_TRUE(Overlay().FingerShown());
    // Show with nothing keeps what is shown; a second element puts the first back.
    Overlay().Show(nullptr, true, true, true, true, true, game::UIOverlayService::FingerAnimType::Tap, 1.f,
                   std::nullopt, false);
    EXPECT_EQ(Overlay().ActiveElement(), &second);
    Overlay().Show(&Rect("Third"), false, false, false, true, false,
                   game::UIOverlayService::FingerAnimType::Tap, 1.f, std::nullopt, false);
    EXPECT_EQ(second.transform().localScale(), Vec3(1.5f));
    EXPECT_EQ(Overlay().ActiveElement(), &Rect("Third"));
}

// Lifting an element out of a laid-out panel, with or without a clone, keeps its slot: the buttons after it
// do not slide under it (the mission grid), and all stand where they stood once it is back.
TEST_F(TutorialTest, ALiftedElementKeepsItsSlotInTheLayout) {
    for (const bool useClone : {false, true}) {
        SCOPED_TRACE(useClone);
        Load();
        auto& grid = panel->AddComponent<game::UiGridLayout>();
        grid.columns = 1;
        grid.Arrange();
        const Vec2 third = Rect("Third").anchoredPosition();
        const Vec2 second = Rect("Second").anchoredPosition();
        Overlay().Show(&Rect("Second"), false, true, true, true, false,
                       game::UIOverlayService::FingerAnimType::Tap, 1.f, std::nullopt, useClone);
        ASSERT_NE(Rect("Second").transform().parent(), &panel->transform()) << "lifted";
        Step(3);  // the layout arranges every frame
        EXPECT_EQ(Rect("Third").anchoredPosition(), third) << "the third slid into the lifted one's slot";
        Overlay().StopAll();
        Step(2);
        EXPECT_EQ(Rect("Second").transform().parent(), &panel->transform());
        EXPECT_EQ(Rect("Second").anchoredPosition(), second);
        EXPECT_EQ(Rect("Third").anchoredPosition(), third);
        EXPECT_EQ(panel->transform().children().size(), 3u) << "the stand-in went";
    }
}

// A lifted element whose panel was destroyed meanwhile goes with the next reset, and the finger it carried
// survives.
TEST_F(TutorialTest, TheOverlaySurvivesTheElementsPanelGoing) {
    Load();
    Overlay().Show(&Rect("First"), true, true, true, true, true, game::UIOverlayService::FingerAnimType::Tap,
                   1.f, std::nullopt, false);
    engine::Destroy(panel);
    Step(2);
    Overlay().StopAll();
    Step(2);
    EXPECT_EQ(game::NamedTargetGiver::FindRect("First"), nullptr) << "its panel went, so does it";
    ASSERT_NE(Overlay()._finger.Get(), nullptr);
    EXPECT_FALSE(Overlay().FingerShown());
    EXPECT_FALSE(Overlay().BlockingRays());
}

// The hint box: a 20-character hint fades in over 0.4 s, types in about 0.9 s, the cursor blinks twice and
// goes; an empty text leaves a running message alone; at a time scale of 0 nothing starts typing.
TEST_F(TutorialTest, TheHintTypesOutBlinksAndHides) {
    Load();
    game::UIMessageService& box = Box();
    const std::string hint = "Twenty chars hint ok";
    ASSERT_EQ(hint.size(), 20u);
    box.Show(hint, false, 3.f, 1.f);
    const engine::Text& text = *box._messageText.Get();
    Step(24);  // 0.4 s: faded in
    EXPECT_FLOAT_EQ(box.Alpha(), 1.f);
    EXPECT_TRUE(box.Typing());
    box.Show("", false, 3.f, 1.f);
    EXPECT_TRUE(box.Typing()) << "an empty text changes nothing";
    Step(45);  // 0.75 s of typing: not done
    EXPECT_TRUE(box.Typing());
    EXPECT_NE(text.text.find(box.CursorText()), std::string::npos);
    Step(20);  // past 0.9 s plus the last scramble
    EXPECT_FALSE(box.Typing());
    EXPECT_EQ(text.text.rfind(hint, 0), 0u) << text.text;
    Step(70);  // the blink, 4 x 0.28 s
    EXPECT_EQ(text.text, hint);
    EXPECT_EQ(box.CursorText(), "<voffset=0.22em><size=65%>\xE2\x96\x88</size></voffset>");

    box.Hide(0.5f);
    Step(32);
    EXPECT_FALSE(box.Visible());
    box.Hide(0.5f);  // already hidden: stays hidden
    Step(32);
    EXPECT_FALSE(box.Visible());

    engine::Time::SetTimeScale(0.f);
    Step(1);  // a frame at the new scale
    box.Show(hint, false, 3.f, 1.f);
    Step(60);
    EXPECT_FLOAT_EQ(box.Alpha(), 0.f);
    EXPECT_EQ(text.text, "");
    engine::Time::SetTimeScale(1.f);
}

// Auto-hide counts from the end of typing and blinking, in game time.
TEST_F(TutorialTest, AutoHideStartsAfterTheTextIsDone) {
    Load();
    game::UIMessageService& box = Box();
    box.Show("Short", true, 1.f, 0.2f);
    Step(24 + 20 + 70);  // fade-in, typing, blink
    EXPECT_TRUE(box.Visible());
    EXPECT_FLOAT_EQ(box.Alpha(), 1.f);
    Step(60 + 20);
    EXPECT_FALSE(box.Visible());
}

}  // namespace

// A buff side event runs every time its stage starts, before the delay: activating leaves a running buff's
// expiry alone, ending writes now as the expiry even when the buff is already over.
TEST_F(TutorialTest, SideEventsActivateOrEndABuffEachTimeTheirStageStarts) {
    engine::AssetDatabase& db = Definitions();
    nlohmann::json j = Stages(0, 1, false);
    j["stages"][0]["delay"] = 5;
    j["stages"][0]["sideEvents"] =
        nlohmann::json::array({{{"type", "ActivateBuff"}, {"buff", "EnemyOutlineBuff"}}});
    j["stages"][1]["sideEvents"] =
        nlohmann::json::array({{{"type", "EndBuff"}, {"buff", "EnemyOutlineBuff"}}});
    const auto expiry = [] {
        return game::BuffProgress::Instance().GetExpiryUnixSeconds(game::BuffId::EnemyOutline);
    };

    game::TutorialGlobal::SetTempTutorialStage(0);
    list = Parse(j, &db);
    Load();
    EXPECT_TRUE(game::BuffProgress::IsActive(game::BuffId::EnemyOutline))
        << "before the stage's delay is over";
    EXPECT_EQ(expiry(), kNow + 600);
    EXPECT_TRUE(log.Contains("ActiveBuffSideEvent executed"));

    now += 10;  // the stage again, as after a restart: the running buff is not extended
    Load();
    EXPECT_EQ(expiry(), kNow + 600);

    Step(400);
    ASSERT_TRUE(Runner().WaitingForCompletion());
    Rect("First").GetComponent<engine::Button>()->Click();
    Step(2);
    EXPECT_FALSE(game::BuffProgress::IsActive(game::BuffId::EnemyOutline));
    EXPECT_EQ(expiry(), now);

    now += 5;
    Load();
    EXPECT_EQ(expiry(), now) << "an inactive buff gets the current time again";
}

TEST_F(TutorialTest, ABadSideEventOrArsenalButtonNamesItsField) {
    engine::AssetDatabase& db = Definitions();
    const auto with = [](nlohmann::json event) {
        nlohmann::json j = Stages(0, 0, false);
        j["stages"][0]["sideEvents"] = nlohmann::json::array({std::move(event)});
        return j;
    };
    nlohmann::json noTarget = Stages(0, 0, false);
    noTarget["stages"][0]["main"] =
        nlohmann::json::object({{"finder", nlohmann::json::object({{"type", "ArsenalButton"}})}});
    const struct {
        nlohmann::json file;
        const char* expected;
    } cases[] = {
        {with({{"type", "Buff"}, {"buff", "EnemyOutlineBuff"}}), "type"},
        {with(nlohmann::json::object({{"type", "ActivateBuff"}})), "buff"},
        {with({{"type", "EndBuff"}, {"buff", "NoSuchBuff"}}), "cannot load buffs \"NoSuchBuff\""},
        {noTarget, "the arsenal button needs a target"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            Parse(c.file, &db);
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("tutorial/Test.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

// The battle conditions with nothing in the scene that could make them true, and a weapon that does not
// exist: the stage moves on with a warning instead of holding the player.
TEST_F(TutorialTest, TheBattleAndWeaponConditionsNeverHoldAPlayerForEver) {
    engine::AssetDatabase& db = Definitions();
    const nlohmann::json conditions[] = {
        {{"type", "EnemyOnCrosshair"}, {"radius", 80}},
        nlohmann::json::object({{"type", "EnemyArrowVisible"}}),
        {{"type", "EnemyArrowVisible"}, {"isDenial", true}},
        nlohmann::json::object({{"type", "EnemyArrowExists"}}),
        {{"type", "WeaponIsOpened"}, {"weapon", "NoSuchGun"}},
    };
    for (const nlohmann::json& condition : conditions) {
        SCOPED_TRACE(condition.dump());
        nlohmann::json j = Stages(0, 1, false);
        j["stages"][0]["complete"] = condition;
        game::TutorialGlobal::SetTempTutorialStage(0);
        list = Parse(j, &db);
        Load();
        Step(60);
        EXPECT_TRUE(log.Contains("can no longer hold; going on"));
        EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 1);
        log.Clear();
    }
}

// Where the scene has what they read: the denial holds once no edge arrow is visible (no enemy out of view),
// a weapon unlocked from the start opens its gate, and before any new-weapon popup the arsenal button
// supplier lifts its fallback element.
TEST_F(TutorialTest, TheArrowDenialTheWeaponGateAndTheArsenalButtonFallback) {
    engine::AssetDatabase& db = Definitions();
    nlohmann::json j = Stages(0, 2, false);
    j["stages"][0]["complete"] = {{"type", "EnemyArrowVisible"}, {"isDenial", true}};
    j["stages"][1]["show"] = {{"type", "WeaponIsOpened"}, {"weapon", "MachineGun"}};
    j["stages"][2]["main"] = {{"finder", nlohmann::json::object({{"type", "ArsenalButton"}})},
                              {"target", "Second"}};
    game::TutorialGlobal::SetTempTutorialStage(0);
    withAim = true;
    list = Parse(j, &db);
    Load();
    Step(60);
    EXPECT_FALSE(log.Contains("can no longer hold"));
    EXPECT_EQ(game::TutorialGlobal::GetTempTutorialStage(), 1) << "no arrow is visible: the denial held";
    EXPECT_EQ(Runner().CurrentStageIndex(), 1);
    EXPECT_TRUE(Runner().WaitingForCompletion()) << "the gun is unlocked: the gate let the stage through";
    Rect("First").GetComponent<engine::Button>()->Click();
    Step(60);
    ASSERT_EQ(Runner().CurrentStageIndex(), 2);
    EXPECT_EQ(Overlay().ActiveElement(), &Rect("Second"));
}
