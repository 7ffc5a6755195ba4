// A new player's first hour, in process, through the real input path: from an empty data folder the game
// starts at the logo, the tutorial scene teaches each stage (a drag to look, the three weapons, the allies'
// bar) and is won through its results screen, the main menu teaches the console, the arsenal and the buffs,
// and missions 1 to 3 are launched from the console and won. Touches go through the input system and the
// interface's event routing as a finger's would; fire keys shoot as on the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/mission/LevelManager.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/TutorialGlobal.h"
#include "game/rendering/QualityLevels.h"
#include "game/startup/GameServices.h"
#include "game/tutorial/TutorialLevelManager.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/tutorial/UITutorialService.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/SceneRegistry.h"
#include "tests/support/BattleAutopilot.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

Vec2 CentreOnScreen(const engine::RectTransform& rect) { return rect.LocalToScreen(rect.rect().center()); }

// Does what the hint asks: drags when told to look, fights when told to shoot, taps what is highlighted,
// and takes the results screen's way on.
class Player {
public:
    std::vector<int> stagesSeen;
    int taps = 0;

    void Frame() {
        if (_tapDown) {
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Ended, _tapAt);
            _tapDown = false;
            _wait = 12;
            return;
        }
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        const game::TutorialStageList::Stage* stage = runner ? runner->CurrentStage() : nullptr;
        if (stage && (stagesSeen.empty() || stagesSeen.back() != stage->stageIndex))
            stagesSeen.push_back(stage->stageIndex);
        if (_wait > 0) --_wait;
        // A player reads the hint before doing what it says.
        if (const game::UIMessageService* box = game::UIMessageService::Instance(); box && box->Typing()) {
            _gunner.Lift();
            return;
        }

        if (engine::Button* next = ResultsWayOn()) {
            _gunner.Lift();
            if (_wait == 0) Tap(*next->GetComponent<engine::RectTransform>());
            return;
        }
        const bool waiting = runner && runner->WaitingForCompletion();
        const std::string condition = waiting ? stage->completeCondition.type : std::string();
        if (condition == "DragInput") {
            LookAround();
            return;
        }
        if (condition == "CompleteConditionIsSatisfied" || InBattle()) {
            _gunner.only = GroupOf(waiting ? stage->completeCondition.number : -1);
            _gunner.Frame();
            return;
        }
        _gunner.Lift();
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        engine::RectTransform* element = overlay ? overlay->ActiveElement() : nullptr;
        if (waiting && element && _wait == 0) Tap(*element);
    }

private:
    // The enemies of a stage's group while the parts run; everyone in the main battle.
    static std::vector<const game::EnemyUnit*> GroupOf(int index) {
        std::vector<const game::EnemyUnit*> out;
        const game::TutorialLevelManager* flow = engine::FindFirst<game::TutorialLevelManager>();
        if (!flow || flow->TutorIsCompleted()) return out;
        for (auto* watcher : engine::FindAll<game::TutorialEnemiesDeadCompleteConditionWatcher>()) {
            if (watcher->Index() != index) continue;
            if (auto* group =
                    dynamic_cast<game::TutorialEnemiesDeadCompleteCondition*>(watcher->CompleteCondition()))
                for (const auto& unit : group->_watchUnits)
                    if (unit.Get()) out.push_back(unit.Get());
        }
        return out;
    }
    static bool InBattle() {
        const game::LevelManager* manager = engine::FindFirst<game::LevelManager>();
        return manager && !manager->IsResultHandled();
    }
    static engine::Button* ResultsWayOn() {
        for (game::ResultsUI* results : engine::FindAll<game::ResultsUI>()) {
            const engine::GameObject* panel = results->panelRoot.Get();
            if (!panel || !panel->activeInHierarchy()) continue;
            for (engine::Button* b : {results->goToMenuButton.Get(), results->restartButton.Get()})
                if (b && b->gameObject().activeInHierarchy() && b == results->goToMenuButton.Get()) return b;
        }
        return nullptr;
    }
    void Tap(const engine::RectTransform& rect) {
        _tapAt = CentreOnScreen(rect);
        engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Began, _tapAt);
        _tapDown = true;
        ++taps;
    }
    void LookAround() {
        if (!_dragging) {
            _dragAt = Vec2(kWidth * 0.3f, kHeight * 0.45f);
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Began, _dragAt);
            _dragging = true;
            return;
        }
        _dragAt = _dragAt + Vec2(9.f, 0.f);
        engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Moved, _dragAt);
        if (_dragAt.x > kWidth * 0.55f) {
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Ended, _dragAt);
            _dragging = false;
        }
    }

    static constexpr int kTapFinger = 3;
    testing_support::BattleAutopilot _gunner;
    bool _tapDown = false, _dragging = false;
    Vec2 _tapAt{0.f}, _dragAt{0.f};
    int _wait = 30;
};

// Draws only the frames it keeps: one picture of each stage once its hint has typed out, into
// "tutorial_stages/" beside the test (the build folder), when a GL context can be made here.
class FirstRunSceneOnScreenTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Input::Install();
        engine::UiSystem::Install();
        game::InstallGameServices();
        scenes::RegisterAllScenes();
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (playing) player.Frame();
        });
        engine::render::GraphicsContextOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.headless = true;
        o.vsync = false;
        if (auto made = engine::render::GraphicsContext::Create(o)) {
            context = std::move(made).Value();
            renderer = std::make_unique<engine::render::Renderer>(context->CreateDevice());
            game::InstallQualityLevels();
            if (const auto low = game::FindQualityLevel("Low"))
                engine::render::QualitySettings::SetQualityLevel(*low);
            shots = std::filesystem::current_path() / "tutorial_stages";
            std::filesystem::remove_all(shots);
            std::filesystem::create_directories(shots);
        }
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        renderer.reset();
        context.reset();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        EngineTest::TearDown();
    }

    static std::string ActiveScene() {
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
    }
    // Plays until `done` holds, or `seconds` of game time pass; false on the timeout.
    template <typename F>
    bool PlayUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            // Nothing draws the frames between pictures, so nothing drains what the interface submits.
            if (renderer) engine::render::ClearOverlays();
            Step();
            KeepStagePicture();
        }
        return done();
    }
    // The running stage's highlight is on and its hint has typed out.
    static bool StageShown(int stage) {
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        const game::UIMessageService* box = game::UIMessageService::Instance();
        return runner && runner->CurrentStage() && runner->CurrentStage()->stageIndex == stage &&
               runner->WaitingForCompletion() && box && !box->Typing();
    }
    void KeepStagePicture() {
        if (!renderer) return;
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        if (!runner || !runner->CurrentStage()) return;
        const int stage = runner->CurrentStage()->stageIndex;
        if (std::find(pictured.begin(), pictured.end(), stage) != pictured.end() || !StageShown(stage))
            return;
        pictured.push_back(stage);
        renderer->RenderFrame();
        char name[32];
        std::snprintf(name, sizeof name, "stage_%02d.png", stage);
        EXPECT_TRUE(renderer->SaveScreenshot(shots / name)) << name;
    }
    std::string Analytics() const { return data.Read(data.File("analytics.jsonl")); }
    std::string Progress() const { return data.Read(data.File("KorvanthProgress.json")); }
    static int Stage() { return game::TutorialGlobal::GetTempTutorialStage(); }

    testing_support::ScopedDataFolder data;
    Player player;
    bool playing = true;
    std::unique_ptr<engine::render::GraphicsContext> context;
    std::unique_ptr<engine::render::Renderer> renderer;
    std::filesystem::path shots;
    std::vector<int> pictured;
};

TEST_F(FirstRunSceneOnScreenTest, ANewPlayerIsTaughtThroughTheTutorialAndTheFirstThreeMissions) {
    (void)engine::SceneManager::LoadSceneAsync("Bootstrap", engine::LoadSceneMode::Single);
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "TutorialScene"; }, 20.0)) << ActiveScene();
    EXPECT_EQ(Stage(), 0);

    // The tutorial scene: looking, the gun, the rockets, the guided rocket, the allies' bar and the battle.
    ASSERT_TRUE(PlayUntil([] { return Stage() >= 1; }, 30.0)) << "the look stage never completed";
    ASSERT_TRUE(PlayUntil([] { return Stage() >= 4; }, 240.0)) << "stuck at stage " << Stage();
    const game::TutorialLevelManager* flow = engine::FindFirst<game::TutorialLevelManager>();
    ASSERT_NE(flow, nullptr);
    EXPECT_TRUE(PlayUntil([flow] { return flow->MainBattleStarted(); }, 2.0)) << "the parts never ended";
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 300.0))
        << "the tutorial mission was not won; stage " << Stage();
    EXPECT_EQ(Stage(), 5);
    EXPECT_GE(game::PlayerProgress::Instance().GetLevelBestStars(1), 1)
        << "the tutorial's win counts as mission 1";
    for (int step = 1; step <= 5; ++step)
        EXPECT_NE(Analytics().find("\"tutor_step\"," + std::to_string(step)), std::string::npos)
            << "no tutor_step_complete " << step << "\n"
            << Analytics();

    // The main menu: the console launches mission 1.
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "Level_01"; }, 30.0)) << "stage " << Stage();
    EXPECT_EQ(Stage(), 6);
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 300.0))
        << "mission 1 not won; in " << ActiveScene();
    EXPECT_NE(Progress().find("Korvanth_LevelBestStars_1"), std::string::npos) << Progress();

    // The arsenal: rockets chosen and equipped, then mission 2 from the console.
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "Level_02"; }, 60.0)) << "stage " << Stage();
    EXPECT_EQ(Stage(), 13);
    EXPECT_NE(Progress().find("\"Korvanth_ArsenalDrumWeapon_1\": \"HydraRockets\""), std::string::npos)
        << Progress();
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 300.0)) << "mission 2 not won";

    // The buffs, then mission 3.
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "Level_03"; }, 60.0)) << "stage " << Stage();
    EXPECT_EQ(Stage(), 19);
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 300.0)) << "mission 3 not won";
    ASSERT_TRUE(PlayUntil([] { return Stage() == 21; }, 10.0)) << Stage();
    ASSERT_TRUE(PlayUntil([] { return StageShown(21); }, 10.0));
    playing = false;  // the player stops here, at the console
    Step(120);
    EXPECT_EQ(Stage(), 21) << "the last stage waits for the next launch";
    const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->ActiveElement(), nullptr);
    EXPECT_EQ(overlay->ActiveElement()->gameObject().name, "StartOperation");
    for (int mission = 1; mission <= 3; ++mission)
        EXPECT_GE(game::PlayerProgress::Instance().GetLevelBestStars(mission), 1) << mission;
    for (int step = 6; step <= 21; ++step)
        EXPECT_NE(Analytics().find("\"tutor_step\"," + std::to_string(step)), std::string::npos) << step;
    if (renderer) {
        // Every stage that waits for the player left its picture (14 repeats 13's ask for a player who
        // restarts there; in one run it passes at once).
        for (const int stage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 21}) {
            char name[32];
            std::snprintf(name, sizeof name, "stage_%02d.png", stage);
            EXPECT_TRUE(std::filesystem::exists(shots / name)) << name;
        }
    }
    const std::vector<int> expected{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    EXPECT_EQ(player.stagesSeen, expected);
}

}  // namespace
