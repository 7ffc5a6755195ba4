// A new player's first hour, in process, played as on a phone: from an empty data folder the game starts at
// the logo, the tutorial scene teaches each stage (a drag to look, the three weapons, the allies' bar) and is
// won through its results screen, the main menu teaches the console, the arsenal and the buffs, and missions
// 1 to 3 are launched from the console and won, up to the last stage's launch. Every touch goes through the
// input system and the interface's event routing at the element's place on the screen: a drag to look, a
// finger held on a fire button to shoot, a tap on what the hint highlights. Each case runs at a phone's
// 16:9 and 20:9 sizes; the hostile ones idle, leave or lose a mission, or kill the game and start it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/AmmoInventory.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/PlayerContext.h"
#include "game/battle_ui/InGamePauseMenu.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/menus/Arsenal.h"
#include "game/menus/MissionConsole.h"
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

Vec2 CentreOnScreen(const engine::RectTransform& rect) { return rect.LocalToScreen(rect.rect().center()); }

// What the player does on each visit of mission 2, in order; every later visit is played to a win.
enum class Visit { Win, LeaveThroughThePause, Lose };

// Does what the hint asks: drags when told to look, fights when told to shoot, taps what is highlighted
// where the screen shows it, and takes the results screen's way on.
class Player {
public:
    std::vector<int> stagesSeen;
    std::vector<Visit> missionTwo;
    int taps = 0;

    void Frame() {
        const std::string scene = ActiveScene();
        if (scene != _scene) {
            _scene = scene;
            _framesInScene = 0;
            if (scene == "Level_02") ++_missionTwoVisits;
        }
        ++_framesInScene;
        if (_tapDown) {
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Ended, _tapAt);
            _tapDown = false;
            _wait = std::max(_wait, 12);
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
        const Visit visit = scene == "Level_02" && _missionTwoVisits <= static_cast<int>(missionTwo.size())
                                ? missionTwo[static_cast<std::size_t>(_missionTwoVisits - 1)]
                                : Visit::Win;
        if (InBattle() && visit == Visit::LeaveThroughThePause && _framesInScene > 60 * 5) {
            _gunner.Lift();
            if (_wait == 0) LeaveThroughThePause();
            return;
        }
        if (InBattle() && visit == Visit::Lose) {
            _gunner.Lift();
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
        // Where the finger's ring taps, as a player copies it; else the element's centre.
        if (waiting && element && _wait == 0)
            TapAt(overlay->FingerShown() ? overlay->FingerTapPoint() : CentreOnScreen(*element));
        // A stage shown only once the rockets' card is chosen tells its way there ("Арсенал → «РАКЕТИ» →
        // картка ракет."), as after a restart in the middle of the arsenal's stages.
        if (stage && !waiting && stage->showCondition.type == "WeaponIsSelected" && _wait == 0) {
            TakeTheWayToTheRocketsCard();
            return;
        }
        // Nothing asked for a while in the menu: a player plays the mission that is open and not yet won.
        _idleInMenu = scene == "MainMenu" && !waiting && !element ? _idleInMenu + 1 : 0;
        if (_idleInMenu > 60 * 4 && _wait == 0) PlayTheNextOpenMission();
    }
    int FirePresses() const { return _gunner.firePresses; }

    static std::string ActiveScene() {
        const engine::Scene* scene = engine::SceneManager::GetActiveScene();
        return scene ? scene->name() : std::string();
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
            engine::Button* menu = results->goToMenuButton.Get();
            if (panel && panel->activeInHierarchy() && menu && menu->gameObject().activeInHierarchy())
                return menu;
        }
        return nullptr;
    }
    // Of the tutorial's three missions, the first not won yet, once the one before it is: its button, then
    // the console's start.
    void PlayTheNextOpenMission() {
        game::LevelButtonsSpawner* console = engine::FindFirst<game::LevelButtonsSpawner>();
        if (!console) return;
        game::IProgressSave& progress = game::PlayerProgress::Instance();
        for (int mission = 1; mission <= 3; ++mission) {
            if (progress.GetLevelBestStars(mission) > 0) continue;
            if (mission > 1 && progress.GetLevelBestStars(mission - 1) == 0) return;
            const engine::Button* button = console->GetButtonByIndex(mission);
            if (console->SelectedLevelIndex() != mission) {
                if (button && Touchable(*button->GetComponent<engine::RectTransform>()))
                    Tap(*button->GetComponent<engine::RectTransform>());
            } else if (engine::RectTransform* start = Named("StartOperation")) {
                Tap(*start);
            }
            _wait = 45;
            return;
        }
    }
    // The furthest step of the way the screen shows: the card, else the rockets' type, else the tab.
    void TakeTheWayToTheRocketsCard() {
        const game::ArsenalMenuController* arsenal = engine::FindFirst<game::ArsenalMenuController>();
        engine::RectTransform* card = nullptr;
        if (arsenal && arsenal->gameObject().activeInHierarchy())
            for (const auto& weapon : arsenal->allWeapons)
                if (weapon && weapon->AssetName() == "HydraRockets")
                    card = arsenal->GetCardRectByConfig(weapon.get());
        if (card && Touchable(*card))
            Tap(*card);
        else if (engine::RectTransform* type = Named("TypeРАКЕТИ"))
            Tap(*type);
        else if (engine::RectTransform* tab = Named("TabArsenal"))
            Tap(*tab);
        _wait = 45;
    }
    static bool Touchable(const engine::RectTransform& rect) {
        const engine::Graphic* hit = engine::EventSystem::Raycast(CentreOnScreen(rect));
        return hit && hit->transform().IsChildOf(&rect.transform());
    }
    // The touchable element of that name, if the screen shows one.
    static engine::RectTransform* Named(const char* name) {
        for (engine::RectTransform* rect : engine::FindAll<engine::RectTransform>())
            if (rect->gameObject().name == name && Touchable(*rect)) return rect;
        return nullptr;
    }
    // The pause button in the HUD's corner, then the pause panel's way to the menu.
    void LeaveThroughThePause() {
        game::InGamePauseMenu* pause = engine::FindFirst<game::InGamePauseMenu>();
        if (!pause) return;
        if (pause->IsPaused()) {
            if (engine::Button* menu = pause->mainMenuButton.Get())
                Tap(*menu->GetComponent<engine::RectTransform>());
            return;
        }
        for (engine::Button* button : engine::FindAll<engine::Button>())
            if (button->gameObject().name == "PauseButton")
                Tap(*button->GetComponent<engine::RectTransform>());
    }
    void Tap(const engine::RectTransform& rect) { TapAt(CentreOnScreen(rect)); }
    void TapAt(Vec2 at) {
        _tapAt = at;
        engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Began, _tapAt);
        _tapDown = true;
        ++taps;
    }
    void LookAround() {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        if (!_dragging) {
            _dragAt = Vec2(w * 0.3f, h * 0.45f);
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Began, _dragAt);
            _dragging = true;
            return;
        }
        _dragAt = _dragAt + Vec2(9.f * h / 720.f, 0.f);
        engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Moved, _dragAt);
        if (_dragAt.x > w * 0.55f) {
            engine::Input::InjectTouch(kTapFinger, engine::TouchPhase::Ended, _dragAt);
            _dragging = false;
        }
    }

    static constexpr int kTapFinger = 3;
    testing_support::BattleAutopilot _gunner;
    bool _tapDown = false, _dragging = false;
    Vec2 _tapAt{0.f}, _dragAt{0.f};
    int _wait = 30;
    std::string _scene;
    int _framesInScene = 0;
    int _missionTwoVisits = 0;
    int _idleInMenu = 0;
};

#if defined(KORVANTH_EMULATED_GL) || defined(__SANITIZE_ADDRESS__)
// The emulated and sanitized builds draw many times slower: there the pictures are kept at one size, and
// only of the stages whose hint sits nearest what it points at (the native build keeps every stage at both).
constexpr bool kSlowDrawing = true;
#else
constexpr bool kSlowDrawing = false;
#endif
bool PictureKept(int stage) {
    static const std::set<int> nearest{1, 4, 7, 11, 17, 21};
    return !kSlowDrawing || nearest.count(stage) > 0;
}

struct PhoneScreen {
    int width, height;
    const char* name;
};
void PrintTo(const PhoneScreen& screen, std::ostream* out) { *out << screen.name; }

// Draws only the frames it keeps: one picture of each stage once its hint has typed out, into
// "tutorial_stages/<size>/" beside the test (the build folder), when a GL context can be made here and the
// case asks for them.
class FirstRunSceneOnScreenTest : public testing_support::EngineTest,
                                  public ::testing::WithParamInterface<PhoneScreen> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Input, 1, [this] {
            if (playing) player.Frame();
        });
        StartAsAFreshProcess();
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
    // Services installed, the scenes registered, the stored preferences read from the disk: what a process
    // started on this data folder has before its first frame.
    void StartAsAFreshProcess() {
        engine::Input::Install();
        engine::UiSystem::Install();
        // Only the kept pictures build the interface's vertices. What a touch reaches and where an element
        // stands need no drawn frame: the event system lays every canvas out as it routes the frame's touches
        // (before any Update), and a rectangle's setters place it at once.
        engine::FrameLoop::SetHook(engine::FrameLoop::Hook::Render, engine::UiSystem::kRenderSlot, {});
        game::InstallGameServices();
        scenes::RegisterAllScenes();
    }
    // The game killed where it stands (only what is on the disk stays) and started again from the logo.
    void KillAndRestart() {
        engine::FrameLoop::Shutdown();
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::StaticResetHooks::RunAll();
        engine::PlayerPrefs::Reload();
        StartAsAFreshProcess();
        player = Player();
        ++restarts;
        (void)engine::SceneManager::LoadSceneAsync("Bootstrap", engine::LoadSceneMode::Single);
    }
    void KeepPictures() {
        if (kSlowDrawing && GetParam().width != 1280) return;
        const auto o = engine::render::GraphicsContextOptions::Headless(GetParam().width, GetParam().height);
        auto made = engine::render::GraphicsContext::Create(o);
        if (!made) return;
        context = std::move(made).Value();
        renderer = std::make_unique<engine::render::Renderer>(context->CreateDevice());
        game::InstallQualityLevels();
        if (const auto low = game::FindQualityLevel("Low"))
            engine::render::QualitySettings::SetQualityLevel(*low);
        shots = std::filesystem::current_path() / "tutorial_stages" / GetParam().name;
        std::filesystem::remove_all(shots);
        std::filesystem::create_directories(shots);
    }

    static std::string ActiveScene() { return Player::ActiveScene(); }
    // Plays until `done` holds, or `seconds` of game time pass; false on the timeout. The game is killed
    // and restarted the first time the stored stage reaches each of `killAt`.
    template <typename F>
    bool PlayUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            Step();
            KeepStagePicture();
            if (everyFrame) everyFrame();
            if (killAt.erase(Stage()) > 0) KillAndRestart();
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
        if (!PictureKept(stage) || std::find(pictured.begin(), pictured.end(), stage) != pictured.end() ||
            !StageShown(stage))
            return;
        pictured.push_back(stage);
        engine::UiSystem::BuildAndSubmit();
        renderer->RenderFrame();
        char name[32];
        std::snprintf(name, sizeof name, "stage_%02d.png", stage);
        EXPECT_TRUE(renderer->SaveScreenshot(shots / name)) << name;
    }
    static std::string PathOf(const engine::Transform& t) {
        std::string path = t.gameObject().name;
        for (const engine::Transform* p = t.parent(); p; p = p->parent())
            path = p->gameObject().name + "/" + path;
        return path;
    }
    // The highlighted element and what a tap at its centre reaches, for a stuck player.
    static std::string WhatTheScreenShows() {
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        std::string out = runner && runner->CurrentStage()
                              ? "running stage " + std::to_string(runner->CurrentStage()->stageIndex) +
                                    (runner->WaitingForCompletion() ? ", waiting" : ", not shown yet")
                              : "no stage running";
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        if (const engine::RectTransform* element = overlay ? overlay->ActiveElement() : nullptr) {
            const engine::Graphic* hit = engine::EventSystem::Raycast(CentreOnScreen(*element));
            out += "; highlighted " + element->gameObject().name + ", a tap there reaches " +
                   (hit ? PathOf(hit->transform()) : std::string("nothing"));
            if (const game::LevelButtonsSpawner* spawner = engine::FindFirst<game::LevelButtonsSpawner>()) {
                out += "; selected mission " + std::to_string(spawner->SelectedLevelIndex());
                for (int i = 0; i < spawner->SpawnedCount(); ++i)
                    if (const engine::Button* b = spawner->GetButtonByIndex(i);
                        b && hit && hit->transform().IsChildOf(&b->transform()))
                        out += ", the tap reaches button " + std::to_string(i) +
                               (b->IsInteractable() ? "" : " (not interactable)");
            }
        }
        return out;
    }
    std::string Analytics() const { return data.Read(data.File("analytics.jsonl")); }
    std::string Progress() const { return data.Read(data.File("KorvanthProgress.json")); }
    static int Stage() { return game::TutorialGlobal::GetTempTutorialStage(); }

    // From the logo to the tutorial scene's first stage.
    void StartTheFirstRun() {
        (void)engine::SceneManager::LoadSceneAsync("Bootstrap", engine::LoadSceneMode::Single);
        ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "TutorialScene"; }, 20.0)) << ActiveScene();
        EXPECT_EQ(Stage(), 0);
    }
    // Whatever the way, the tutorial ends: the last stage's launch stores the stage past it, with the three
    // missions won; a restart then shows nothing of the tutorial.
    void PlayToTheEndAndRestart(double seconds) {
        ASSERT_TRUE(PlayUntil([] { return Stage() >= 22; }, seconds))
            << "stuck at stage " << Stage() << " in " << ActiveScene() << "; " << WhatTheScreenShows();
        for (int mission = 1; mission <= 3; ++mission)
            EXPECT_GE(game::PlayerProgress::Instance().GetLevelBestStars(mission), 1) << mission;
        // A restart at a checkpoint skips the stages between the kill and it: only a run in one go logs all.
        for (int step = 1; step <= 21 && restarts == 0; ++step)
            EXPECT_NE(Analytics().find("\"tutor_step\"," + std::to_string(step)), std::string::npos) << step;
        const int stored = Stage();
        playing = false;
        KillAndRestart();
        ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 20.0)) << ActiveScene();
        Step(60 * 5);
        EXPECT_GE(Stage(), stored);
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        EXPECT_TRUE(!runner || !runner->CurrentStage()) << "stage " << runner->CurrentStage()->stageIndex;
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        EXPECT_TRUE(!overlay ||
                    (!overlay->ActiveElement() && !overlay->Dimmed() && !overlay->BlockingRays()));
        const game::UIMessageService* box = game::UIMessageService::Instance();
        EXPECT_TRUE(!box || !box->Visible());
    }

    // Where a hostile path meets another case's again: the same scene, stored stage and missions won as the
    // main run has there (it checks them on its way), or, at mission 2's launch from stage 17, as the kills
    // between checkpoints have; from here that case's playthrough is this one's.
    void PlayUntilAnotherCaseTakesOver(const char* scene, int stage, int missionsWon, double seconds) {
        ASSERT_TRUE(PlayUntil([scene] { return ActiveScene() == scene; }, seconds))
            << "stuck at stage " << Stage() << " in " << ActiveScene() << "; " << WhatTheScreenShows();
        EXPECT_EQ(Stage(), stage);
        for (int mission = 1; mission <= 3; ++mission)
            EXPECT_EQ(game::PlayerProgress::Instance().GetLevelBestStars(mission) > 0, mission <= missionsWon)
                << "mission " << mission;
        if (stage >= 13) {
            EXPECT_NE(Progress().find("\"Korvanth_ArsenalDrumWeapon_1\": \"HydraRockets\""),
                      std::string::npos)
                << Progress();
        }
    }

    testing_support::ScopedDataFolder data;
    Player player;
    bool playing = true;
    std::set<int> killAt;
    int restarts = 0;
    std::function<void()> everyFrame;
    std::unique_ptr<engine::render::GraphicsContext> context;
    std::unique_ptr<engine::render::Renderer> renderer;
    std::filesystem::path shots;
    std::vector<int> pictured;
};

INSTANTIATE_TEST_SUITE_P(Phones, FirstRunSceneOnScreenTest,
                         ::testing::Values(PhoneScreen{1280, 720, "1280x720"},
                                           PhoneScreen{2400, 1080, "2400x1080"}),
                         [](const ::testing::TestParamInfo<PhoneScreen>& phone) {
                             return std::string(phone.param.width == 1280 ? "Hd" : "Wide");
                         });

TEST_P(FirstRunSceneOnScreenTest, ANewPlayerIsTaughtThroughTheTutorialAndTheFirstThreeMissions) {
    KeepPictures();
    StartTheFirstRun();

    // The tutorial scene: looking, the gun, the rockets, the guided rocket, the allies' bar and the battle.
    ASSERT_TRUE(PlayUntil([] { return Stage() >= 1; }, 30.0)) << "the look stage never completed";
    // The gun's stage asks the finger to stay on the button: one hold, not a burst of taps, takes the target.
    ASSERT_TRUE(PlayUntil([] { return StageShown(1); }, 10.0));
    const int pressesBefore = player.FirePresses();
    ASSERT_TRUE(PlayUntil([] { return Stage() >= 2; }, 8.0)) << "a held gun button did not take the target";
    EXPECT_LE(player.FirePresses() - pressesBefore, 3);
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
    const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->ActiveElement(), nullptr);
    EXPECT_EQ(overlay->ActiveElement()->gameObject().name, "StartOperation");
    if (renderer) {
        // Every stage that waits for the player left its picture (14 repeats 13's ask for a player who
        // restarts there; in one run it passes at once).
        for (const int stage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 21}) {
            if (!PictureKept(stage)) continue;
            char name[32];
            std::snprintf(name, sizeof name, "stage_%02d.png", stage);
            EXPECT_TRUE(std::filesystem::exists(shots / name)) << name;
        }
    }
    const std::vector<int> expected{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                    11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    EXPECT_EQ(player.stagesSeen, expected);

    // The last stage's launch ends the tutorial.
    PlayToTheEndAndRestart(60.0);
}

// The screen rectangle an element covers, in pixels (the interface's elements are not rotated).
engine::Rect ScreenRect(const engine::RectTransform& rect) {
    const Vec2 a = rect.LocalToScreen(rect.rect().min());
    const Vec2 b = rect.LocalToScreen(rect.rect().max());
    const Vec2 low = glm::min(a, b);
    return engine::Rect{low.x, low.y, std::abs(b.x - a.x), std::abs(b.y - a.y)};
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Wherever a stage's hint shows, the box stands clear of what it highlights, and a tap at a highlighted
// button's centre, or where its finger's ring taps, reaches it.
TEST_P(FirstRunSceneOnScreenTest, TheHintStandsClearOfWhatItHighlights) {
    std::set<int> covered, unreachable, ringOff;
    everyFrame = [&] {
        const game::UITutorialService* runner = engine::FindFirst<game::UITutorialService>();
        if (!runner || !runner->CurrentStage() || !StageShown(runner->CurrentStage()->stageIndex)) return;
        const int stage = runner->CurrentStage()->stageIndex;
        const game::UIOverlayService* overlay = game::UIOverlayService::Instance();
        const game::UIMessageService* box = game::UIMessageService::Instance();
        const engine::RectTransform* element = overlay ? overlay->ActiveElement() : nullptr;
        const engine::RectTransform* hint = box && box->Visible() ? box->_messageContainer.Get() : nullptr;
        if (!element || !hint) return;
        if (Overlap(ScreenRect(*element), ScreenRect(*hint))) covered.insert(stage);
        if (!element->GetComponent<engine::Button>()) return;  // shown, not for tapping (the allies' bar)
        const auto reaches = [element](Vec2 at) {
            const engine::Graphic* hit = engine::EventSystem::Raycast(at);
            return hit && hit->transform().IsChildOf(&element->transform());
        };
        if (!reaches(CentreOnScreen(*element))) unreachable.insert(stage);
        if (overlay->FingerShown() && !reaches(overlay->FingerTapPoint())) ringOff.insert(stage);
    };
    StartTheFirstRun();
    ASSERT_TRUE(PlayUntil([] { return StageShown(21); }, 1500.0)) << "stuck at stage " << Stage();
    EXPECT_EQ(covered, std::set<int>()) << "the hint box covers the highlighted element at these stages";
    EXPECT_EQ(unreachable, std::set<int>()) << "a tap at the highlight's centre misses it at these stages";
    EXPECT_EQ(ringOff, std::set<int>()) << "a tap at the finger's ring misses the highlight at these stages";
}

// A player who puts the phone down on the first stage: the battle waits for the hand-over, the allies keep
// all their health, the look stage still takes the drag when the player comes back, and the tutorial's
// battle is won as in one go.
TEST_P(FirstRunSceneOnScreenTest, AnIdlePlayerOnTheFirstStageLosesNothing) {
    StartTheFirstRun();
    playing = false;
    int current = 0, full = 0;
    for (int minute = 1; minute <= 3; ++minute) {
        PlayUntil([] { return false; }, 60.0);
        game::AllyRegistry::GetAliveAlliesHealthTotals(current, full);
        EXPECT_GT(full, 0);
        EXPECT_EQ(current, full) << "the allies took harm by minute " << minute;
    }
    EXPECT_EQ(Stage(), 0);
    playing = true;
    ASSERT_TRUE(PlayUntil([] { return Stage() >= 1; }, 30.0)) << "the look stage no longer takes the drag";
    PlayUntilAnotherCaseTakesOver("MainMenu", 5, 1, 600.0);
}

// A player who leaves mission 2 through the pause menu and loses it once before being asked for mission 3:
// no stage asks for what is not open yet, and mission 2 is offered again, as after a kill before it was
// played.
TEST_P(FirstRunSceneOnScreenTest, LeavingAndLosingMissionTwoLeadsBackToItBeforeMissionThree) {
    player.missionTwo = {Visit::LeaveThroughThePause, Visit::Lose};
    StartTheFirstRun();
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "Level_02"; }, 600.0)) << "stage " << Stage();
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 60.0)) << "the pause did not lead out";
    EXPECT_EQ(game::PlayerProgress::Instance().GetLevelBestStars(2), 0);
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "Level_02"; }, 120.0))
        << "mission 2 was not offered again; stage " << Stage();
    ASSERT_TRUE(PlayUntil([] { return ActiveScene() == "MainMenu"; }, 400.0)) << "mission 2 was not lost";
    EXPECT_EQ(game::PlayerProgress::Instance().GetLevelBestStars(2), 0);
    PlayUntilAnotherCaseTakesOver("Level_02", 17, 1, 120.0);
}

// The game killed as each checkpoint is stored, and started again: it resumes where the player can act,
// and the tutorial ends.
TEST_P(FirstRunSceneOnScreenTest, KilledAtEachCheckpointTheTutorialResumesAndEnds) {
    killAt = {4, 6, 9, 14, 21};
    StartTheFirstRun();
    PlayToTheEndAndRestart(2400.0);
    EXPECT_TRUE(killAt.empty()) << "never reached stage " << *killAt.begin();
    EXPECT_EQ(restarts, 6);  // each checkpoint, then the one after the end
}

// The game killed between checkpoints, where a restart goes back to the checkpoint before: the player is
// asked again what the checkpoint asks, and goes on to mission 3 (killed at 12, before mission 2 is played,
// the player is led back to it at 17 and wins it).
TEST_P(FirstRunSceneOnScreenTest, KilledBetweenCheckpointsTheTutorialResumesWhereThePlayerCanAct) {
    killAt = {2, 8, 10, 12, 15, 17};
    std::vector<int> missionTwoLaunchedAt;
    std::string was;
    everyFrame = [&] {
        if (ActiveScene() == "Level_02" && was != "Level_02") missionTwoLaunchedAt.push_back(Stage());
        was = ActiveScene();
    };
    StartTheFirstRun();
    PlayUntilAnotherCaseTakesOver("Level_03", 19, 2, 2400.0);
    EXPECT_TRUE(killAt.empty()) << "never reached stage " << *killAt.begin();
    EXPECT_EQ(restarts, 6);
    EXPECT_EQ(missionTwoLaunchedAt, std::vector<int>{17});
}

// Killed between mission 3's win and the last stage: the restart resumes at the last stage, and the
// tutorial ends.
TEST_P(FirstRunSceneOnScreenTest, KilledAfterMissionThreeIsWonTheTutorialResumesAndEnds) {
    killAt = {20};
    StartTheFirstRun();
    PlayToTheEndAndRestart(2400.0);
    EXPECT_TRUE(killAt.empty()) << "never reached stage " << *killAt.begin();
}

// Killed in the seconds between the tutorial battle's last stage and its win being saved: the restart
// resumes in the menu, whose stages go on to mission 2, which only that win opens.
TEST_P(FirstRunSceneOnScreenTest, KilledBeforeTheTutorialBattlesWinIsSavedTheTutorialGoesOnToMissionTwo) {
    killAt = {5};
    int missionOneStarsAtRestart = -1;
    bool toldWhatOpensMissionTwo = false;
    everyFrame = [&] {
        if (restarts != 1) return;
        if (missionOneStarsAtRestart < 0)
            missionOneStarsAtRestart = game::PlayerProgress::Instance().GetLevelBestStars(1);
        const game::UIMessageService* box = game::UIMessageService::Instance();
        const engine::Text* text = box && box->Visible() ? box->_messageText.Get() : nullptr;
        if (text && text->text.find("пройдіть місію 1") != std::string::npos) toldWhatOpensMissionTwo = true;
    };
    StartTheFirstRun();
    PlayUntilAnotherCaseTakesOver("Level_02", 13, 1, 2400.0);
    EXPECT_TRUE(killAt.empty()) << "never reached stage " << *killAt.begin();
    EXPECT_EQ(missionOneStarsAtRestart, 0) << "the kill came after the win was saved";
    EXPECT_TRUE(toldWhatOpensMissionTwo);
}

}  // namespace
