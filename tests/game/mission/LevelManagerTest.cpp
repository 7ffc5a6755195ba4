/*
 * Plays small missions from start to result and checks the stars, the stored progress, the results
 * screen and the analytics. A test opens a scene whose name gives the mission number, places
 * units, adds the manager and steps once so that it takes stock of the allies; damage or a
 * scripted condition then ends the mission in a later step. Progress and analytics are written to
 * a scratch folder and read back from its files. Tests that loop over cases call TearDown() and
 * SetUp() themselves to start each one clean.
 */
#include "game/mission/LevelManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Text.h"
#include "game/battle/LevelConditions.h"
#include "game/battle_ui/InGameMainUI.h"
#include "game/battle_ui/InGamePauseMenu.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/events/EventRecords.h"
#include "game/events/MetaEvents.h"
#include "game/progress/FileProgressSave.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/PlayerProgress.h"
#include "game/time/TimeScaleOwner.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace game;
using battle_test::Damage;
using battle_test::MakeAlly;
using battle_test::MakeEnemy;

namespace {

// A lose condition whose state and title the test sets.
class ScriptedLoss final : public engine::Component, public ILevelLoseCondition {
public:
    bool satisfied = false;
    std::string message;
    bool IsSatisfied() const override { return satisfied; }
    // The view points into message, so the text must stay unchanged for as long as a caller holds
    // it.
    std::string_view DefeatUiMessage() const override { return message; }
};

class LevelManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The folder comes first, so that the save created next works on the scratch files and not
        // on real progress.
        folder = std::make_unique<testing_support::ScopedDataFolder>();
        PlayerProgress::SetInstance(std::make_shared<FileProgressSave>());
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave its hook in place, and that would break
        // the writes of the tests after it.
        engine::AtomicFile::SetFaultHook(nullptr);
        // The save is dropped while its folder still exists; the folder is released after it.
        PlayerProgress::ResetStatics();
        folder.reset();
        EngineTest::TearDown();
    }

    // The scene has to be active before the manager starts, because the mission number comes from
    // its name.
    void OpenScene(const std::string& name) {
        engine::Scene& scene = engine::SceneManager::CreateScene(name);
        engine::SceneManager::SetActiveScene(&scene);
    }

    // The in-mission interface with its results screen hidden until the result shows it.
    void MakeInterface() {
        engine::GameObject& root = engine::GameObject::Create("InGameUI");
        // Nothing wakes until the results screen has its panel and title assigned.
        root.SetActive(false);
        engine::GameObject& resultsObject = engine::GameObject::Create("Results", &root.transform());
        results = &resultsObject.AddComponent<ResultsUI>();
        panel = &engine::GameObject::Create("Panel", &resultsObject.transform());
        panel->SetActive(false);
        results->panelRoot = panel;
        title = &engine::GameObject::Create("Title", &panel->transform()).AddComponent<engine::Text>();
        results->titleText = title;
        // The title is then complete as soon as the panel shows, so tests can compare its text
        // without waiting.
        results->animateTitle = false;
        root.AddComponent<InGameMainUI>();
        root.SetActive(true);
    }

    // The manager with the all-enemies win and the all-allies loss on its object, as a mission scene has it.
    LevelManager& MakeManager(std::shared_ptr<const LevelsConfig> config = nullptr) {
        engine::GameObject& go = engine::GameObject::Create("LevelManager");
        // The conditions and the catalog must be in place before the manager wakes, so the object
        // is enabled last.
        go.SetActive(false);
        go.AddComponent<AllEnemiesDeadWinCondition>();
        go.AddComponent<AllAlliesDeadLoseCondition>();
        LevelManager& manager = go.AddComponent<LevelManager>();
        manager.levelsConfig = std::move(config);
        go.SetActive(true);
        return manager;
    }

    // Lists the event names in the order they were written. A missing file gives an empty list,
    // and lines without an event field are skipped.
    std::vector<std::string> AnalyticsEvents() const {
        std::vector<std::string> events;
        std::ifstream in(folder->File("analytics.jsonl"));
        for (std::string line; std::getline(in, line);) {
            const auto start = line.find("\"event\":\"");
            if (start == std::string::npos) continue;
            // Skips the nine characters of the marker itself. In {"event":"mission_end"} the
            // marker starts at 1, the name at 10 and the closing quote is at 21, which gives a
            // length of 11.
            const auto from = start + 9;
            events.push_back(line.substr(from, line.find('"', from) - from));
        }
        return events;
    }
    // Returns the first line for this event, or an empty string when there is none. The name is
    // matched with both quotes, so "mission_start" does not find a longer name that contains it.
    std::string AnalyticsLine(const std::string& event) const {
        std::ifstream in(folder->File("analytics.jsonl"));
        for (std::string line; std::getline(in, line);)
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos) return line;
        return {};
    }

    std::unique_ptr<testing_support::ScopedDataFolder> folder;
    ResultsUI* results = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
};

std::shared_ptr<const LevelsConfig> CatalogWithMission2(float three, float two) {
    auto config = std::make_shared<LevelsConfig>();
    auto description = std::make_shared<LevelDescription>();
    description->threeStarsMinHpPct = three;
    description->twoStarsMinHpPct = two;
    // Mission n is entry n - 1, so the thresholds sit second and the first entry is a filler.
    config->levels = {std::make_shared<LevelDescription>(), description};
    return config;
}

}  // namespace

TEST_F(LevelManagerTest, SceneNamesGiveTheMissionNumber) {
    // The prefix ignores case, and blanks, leading zeros and a sign are accepted around the
    // number. Zero and negative numbers are returned as they are; the manager refuses them later.
    // Anything that does not parse as a whole, or is too large for an int, falls back to 1.
    const struct {
        const char* name;
        int expected;
    } cases[] = {{"Level_12", 12}, {"level_07", 7},  {"LEVEL_ 3 ", 3}, {"Level_+4", 4},
                 {"Level_00", 0},  {"Level_-3", -3}, {"Level_x", 1},   {"Level_", 1},
                 {"Level_3a", 1},  {"Menu", 1},      {"", 1},          {"Level_99999999999", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelManager::ParseLevelIndexFromSceneName(c.name), c.expected);
    }
}

TEST_F(LevelManagerTest, AWinEarnsStarsByTheAlliesRemainingHealthAndStoresThem) {
    // The share is the remaining health over the starting health of all allies, dead ones
    // included: (0 + 80 + 150) / 400 = 57.5%. The tolerance rows leave 169999 of 200000 (84.9995%,
    // three stars) and 8499 of 10000 (84.99%, two). At 75% the 70/90 catalog gives three stars
    // although 90 was asked for two, so the higher rank does not depend on the lower.
    const struct {
        const char* what;
        std::vector<int> maxHealth;
        std::vector<int> damage;
        float three, two;  // negative: no catalog
        int stars;
    } cases[] = {
        {"untouched", {100, 100}, {0, 0}, -1.f, -1.f, 3},
        {"57.5% of 400, one dead", {100, 100, 200}, {100, 20, 50}, -1.f, -1.f, 2},
        {"84.9995% is within the tolerance of 85", {200000}, {30001}, -1.f, -1.f, 3},
        {"84.99%", {10000}, {1501}, -1.f, -1.f, 2},
        {"30%", {100}, {70}, -1.f, -1.f, 1},
        {"catalog 70/90 at 75%", {100}, {25}, 70.f, 90.f, 3},
        {"catalog 70/90 at 60%: two stars never below three", {100}, {40}, 70.f, 90.f, 1},
        {"no allies: a full pool", {}, {}, -1.f, -1.f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp() has already run for the test, so each round first undoes it. Otherwise the best
        // stars of an earlier row would hide a lower result.
        TearDown();
        SetUp();
        OpenScene("Level_02");
        std::vector<AllyUnit*> allies;
        for (int hp : c.maxHealth) allies.push_back(&MakeAlly(hp));
        EnemyUnit& enemy = MakeEnemy(10);
        LevelManager& manager = MakeManager(c.three < 0.f ? nullptr : CatalogWithMission2(c.three, c.two));
        Step();
        // The starting pool is taken in the first step. Damage dealt before it could shrink the
        // pool it is measured against.
        ASSERT_EQ(manager.AllyHealthsAtStartCount(), c.maxHealth.size());
        for (std::size_t i = 0; i < allies.size(); ++i)
            if (c.damage[i] > 0) allies[i]->Health()->TakeDamage(Damage(c.damage[i]));
        if (!allies.empty() && allies.size() == 3) {
            // The lone loss of one ally must not end the mission while others live.
            Step();
            ASSERT_FALSE(manager.IsResultHandled());
        }
        enemy.Health()->TakeDamage(Damage(10));
        Step();
        ASSERT_TRUE(manager.IsResultHandled());
        EXPECT_EQ(PlayerProgress::Instance().GetLevelBestStars(2), c.stars);
        // Read from the file as well as through the interface, since a value held just in memory
        // would be lost with the process.
        std::ifstream file(folder->File("KorvanthProgress.json"));
        const std::string stored((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(stored.find("\"Korvanth_LevelBestStars_2\": " + std::to_string(c.stars)), std::string::npos)
            << stored;
    }
}

TEST_F(LevelManagerTest, TheResultShowsAfterTheDelayInGameTimeAndIsPublishedOnce) {
    OpenScene("Level_01");
    MakeInterface();
    MakeAlly(100);
    EnemyUnit& enemy = MakeEnemy(10);
    LevelManager& manager = MakeManager();
    std::vector<LevelResult> published;
    // The handler writes to a local vector, so the subscription has to be disposed before the test
    // returns.
    auto sub = MetaEvents::Subscribe<LevelFinishedEvent>(
        [&](const LevelFinishedEvent& e) { published.push_back(e.Result); });
    int raised = 0;
    manager.OnLevelFinished += [&](const LevelResult&) { ++raised; };
    Step();
    // Deaths are noticed in the next step. The mission counts as handled from then on, while its
    // result is still held back by the delay.
    enemy.Health()->TakeDamage(Damage(10));
    Step();
    ASSERT_TRUE(manager.IsResultHandled());

    Step(30);  // half a second
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(panel->activeSelf());
    TimeScaleOwner::SetPaused(true);  // game time stands still: the delay with it
    Step(200);
    TimeScaleOwner::SetPaused(false);
    TimeScaleOwner::BeginSlowMotion(0.5f, 0.01f);
    Step(120);  // one second of game time
    TimeScaleOwner::EndSlowMotion();
    // Game time so far is 0.5 s before the pause, nothing during it, about 1 s from 120 frames at
    // half speed and 0.42 s here, 1.92 s in all. The six frames that follow bring it to about 2.02
    // s, so the default delay of two seconds is pinned from both sides.
    Step(25);
    EXPECT_TRUE(published.empty());
    EXPECT_FALSE(panel->activeSelf());
    Step(6);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(published[0].IsWin);
    EXPECT_EQ(published[0].LevelIndex, 1);
    EXPECT_EQ(published[0].EnemiesKilled, 1);
    EXPECT_EQ(published[0].EnemiesTotal, 1);
    EXPECT_EQ(published[0].StarsEarned, 3);
    EXPECT_TRUE(panel->activeSelf());
    // rfind with position 0 matches at the start alone, so this is a prefix test that allows more
    // text after the title.
    EXPECT_EQ(title->text.rfind("OBJECTIVE COMPLETE", 0), 0u);
    // A long wait after the result: the conditions are still met, and a second publication would
    // show here.
    Step(200);
    EXPECT_EQ(published.size(), 1u);
    sub->Dispose();
}

TEST_F(LevelManagerTest, AlliesDeadLoseAndALossInTheSameFrameAsAWinEndsAsALoss) {
    for (bool enemyDiesToo : {false, true}) {
        SCOPED_TRACE(enemyDiesToo);
        TearDown();
        SetUp();
        OpenScene("Level_03");
        MakeInterface();
        AllyUnit& ally = MakeAlly(50);
        EnemyUnit& enemy = MakeEnemy(10);
        LevelManager& manager = MakeManager();
        manager.resultShowDelaySeconds = 0.5f;
        Step(2);
        // Both deaths fall before the same step, so the manager finds the win and the loss
        // satisfied together and has to let the loss decide.
        if (enemyDiesToo) enemy.Health()->TakeDamage(Damage(10));
        ally.Health()->TakeDamage(Damage(50));
        Step(40);
        ASSERT_TRUE(manager.IsResultHandled());
        EXPECT_EQ(title->text.rfind("Operation failed! \n Allies defeated", 0), 0u) << title->text;
        EXPECT_EQ(PlayerProgress::Instance().GetLevelBestStars(3), 0);
        // The analytics number is one above the scene's: Level_03 is logged as lvl_4.
        const std::string exit = AnalyticsLine("mission_exit_lvl_4");
        EXPECT_NE(exit.find("Allies defeated"), std::string::npos) << exit;
        // The kill is reported even though the mission was lost, 1 when the enemy died too and 0
        // otherwise.
        EXPECT_NE(exit.find(std::string("[\"units_killed\",") + (enemyDiesToo ? "1]" : "0]")),
                  std::string::npos)
            << exit;
        EXPECT_TRUE(AnalyticsLine("mission_complete_lvl_4").empty());
    }
}

TEST_F(LevelManagerTest, TheDefeatTitleIsTheFirstSatisfiedNonBlankMessageElseTheDefault) {
    // Messages are trimmed and blank ones skipped, so "  " gives way to "Bridge lost", and with
    // two real messages the first component wins. The fallback is trimmed the same way, and a
    // blank one ends in the built-in "DEFEAT".
    const struct {
        const char* first;
        const char* second;
        const char* fallback;
        const char* expected;
    } cases[] = {{"  ", "  Bridge lost ", "DEFEAT", "Bridge lost"},
                 {"Too slow", "Bridge lost", "DEFEAT", "Too slow"},
                 {"", " ", " Retreat ", "Retreat"},
                 {"", "", "   ", "DEFEAT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        TearDown();
        SetUp();
        OpenScene("Level_01");
        MakeInterface();
        // A living enemy holds off the win, and the all-allies loss does not fire when there were
        // no allies to begin with. That leaves the two scripted conditions to end the mission.
        MakeEnemy(10);
        engine::GameObject& go = engine::GameObject::Create("Conditions");
        auto& first = go.AddComponent<ScriptedLoss>();
        auto& second = go.AddComponent<ScriptedLoss>();
        first.message = c.first;
        second.message = c.second;
        LevelManager& manager = MakeManager();
        manager.defaultDefeatTitle = c.fallback;
        manager.resultShowDelaySeconds = 0.f;
        Step();
        // Both turn true in one frame, so the order of the components and not the time decides
        // which message is used.
        first.satisfied = second.satisfied = true;
        Step(2);
        ASSERT_TRUE(manager.IsResultHandled());
        EXPECT_EQ(title->text.rfind(c.expected, 0), 0u) << title->text;
    }
}

TEST_F(LevelManagerTest, AnalyticsOfAMissionFromStartToAFirstAndALaterWin) {
    // There is no TearDown() between the runs, so the second win meets the progress stored by the
    // first and counts as a later one.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        OpenScene("Level_12");
        MakeAlly(100).Health()->maxHealth = 100;
        EnemyUnit& enemy = MakeEnemy(10);
        MakeManager();
        Step();
        enemy.Health()->TakeDamage(Damage(10));
        Step();
        // Drops the finished scene with its units and manager, so that they take no part in the
        // next run.
        engine::SceneManager::Reset();
        Step();
    }
    const std::vector<std::string> once{"mission_start",
                                        "Mission_start_with_weapon_cat1",
                                        "Mission_start_with_weapon_cat2",
                                        "Mission_start_with_weapon_cat3",
                                        "mission_launch_lvl_13",
                                        "mission_end",
                                        "mission_complete_lvl_13"};
    std::vector<std::string> expected = once;
    // The first-completion event closes the first run and is absent from the second. The whole
    // list is compared, so an extra or misplaced event fails as well.
    expected.push_back("mission_first_complete");
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(AnalyticsEvents(), expected);
    EXPECT_NE(AnalyticsLine("mission_start").find("[\"mission_id\",13]"), std::string::npos);
    EXPECT_NE(AnalyticsLine("Mission_start_with_weapon_cat1").find("None"), std::string::npos);
    const std::string complete = AnalyticsLine("mission_complete_lvl_13");
    EXPECT_NE(complete.find("[\"stars_count\",3]"), std::string::npos) << complete;
    EXPECT_NE(complete.find("[\"ally_hp_percent\",100]"), std::string::npos) << complete;
    EXPECT_NE(complete.find("[\"ammo_percent\",0]"), std::string::npos) << complete;  // no inventory: -1
    EXPECT_TRUE(log.Contains("Ally HP Pool Remaining: 100.00%"));
    // The log uses the scene's own number, 12, while the analytics above carry 13.
    EXPECT_TRUE(log.Contains("win of mission 12 recorded with 3 stars"));
}

TEST_F(LevelManagerTest, AMissionNumberBelowOneIsNeverRecorded) {
    for (const char* name : {"Level_00", "Level_-3"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        OpenScene(name);
        MakeInterface();
        EnemyUnit& enemy = MakeEnemy(10);
        LevelManager& manager = MakeManager();
        manager.resultShowDelaySeconds = 0.f;
        Step();
        enemy.Health()->TakeDamage(Damage(10));
        Step(3);
        ASSERT_TRUE(manager.IsResultHandled());
        EXPECT_TRUE(log.Contains("is not a mission; the win is not recorded"));
        // Not even an empty save may appear, so the refusal has to come before any write.
        EXPECT_FALSE(std::filesystem::exists(folder->File("KorvanthProgress.json")));
        EXPECT_TRUE(AnalyticsLine("mission_first_complete").empty());
        EXPECT_TRUE(panel->activeSelf());  // the player still sees the result
    }
}

TEST_F(LevelManagerTest, AWinThatCannotBeStoredIsNotReportedAsRecorded) {
    OpenScene("Level_01");
    MakeInterface();
    EnemyUnit& enemy = MakeEnemy(10);
    LevelManager& manager = MakeManager();
    manager.resultShowDelaySeconds = 0.f;
    Step();
    // Fails the write at its first shown stage, Create, and lets the others pass. It is set just
    // before the win, so the start of the mission is not affected.
    engine::AtomicFile::SetFaultHook(
        [](engine::AtomicWriteStage s) { return s == engine::AtomicWriteStage::Create; });
    enemy.Health()->TakeDamage(Damage(10));
    Step(3);
    engine::AtomicFile::SetFaultHook(nullptr);
    ASSERT_TRUE(manager.IsResultHandled());
    EXPECT_TRUE(log.Contains("the win of mission 1 could not be stored"));
    EXPECT_FALSE(log.Contains("recorded with"));
    EXPECT_TRUE(AnalyticsLine("mission_first_complete").empty());
    // A failed write must not leave the stars in memory either, or the game would show progress
    // that is gone after a restart.
    EXPECT_EQ(PlayerProgress::Instance().GetLevelBestStars(1), 0);
    EXPECT_TRUE(panel->activeSelf());
}

// An ally whose object is gone keeps its share of the pool at 0 hit points; a manual exit reports the kills.
TEST_F(LevelManagerTest, AManualExitLogsTheKillsAndThePoolWithAVanishedAllyAtZero) {
    OpenScene("Level_01");
    MakeAlly(100);
    AllyUnit& lost = MakeAlly(100);
    EnemyUnit& enemy = MakeEnemy(10);
    // A second enemy stays alive, so the one kill below does not win the mission and a manual exit
    // is still possible.
    MakeEnemy(10);
    LevelManager& manager = MakeManager();
    Step();
    ASSERT_EQ(manager.AllyHealthsAtStartCount(), 2u);
    engine::Destroy(&lost.gameObject());
    enemy.Health()->TakeDamage(Damage(10));
    Step();
    // The vanished ally counts as 0 of its 100: (100 + 0) / 200 = 50%. Leaving it out of the pool
    // would give 100%.
    EXPECT_FLOAT_EQ(manager.GetAllyHpPoolPercentRemaining(), 50.f);
    manager.OnExitLevelAnalyticLog();
    // Logging an exit does not mark the result as handled, though it does write the mission's end.
    EXPECT_FALSE(manager.IsResultHandled());
    const std::string exit = AnalyticsLine("mission_exit_lvl_2");
    EXPECT_NE(exit.find("[\"exit_reason\",\"ManualExit\"]"), std::string::npos) << exit;
    EXPECT_NE(exit.find("[\"units_killed\",1]"), std::string::npos) << exit;
    EXPECT_NE(exit.find("[\"ally_hp_percent\",50]"), std::string::npos) << exit;
    EXPECT_FALSE(AnalyticsLine("mission_end").empty());
}

// Once the result is handled the results screen is the way out: the pause never opens over it, and leaving
// can log no second end of the mission.
TEST_F(LevelManagerTest, AfterTheResultThePauseStaysShutAndTheMissionEndsOnceInTheAnalytics) {
    OpenScene("Level_01");
    MakeInterface();
    engine::GameObject& pauseObject = engine::GameObject::Create("Pause");
    pauseObject.SetActive(false);
    auto& pause = pauseObject.AddComponent<InGamePauseMenu>();
    pause.pausePanelRoot = &engine::GameObject::Create("PausePanel", &pauseObject.transform());
    pauseObject.SetActive(true);
    EnemyUnit& enemy = MakeEnemy(10);
    LevelManager& manager = MakeManager();
    manager.resultShowDelaySeconds = 0.f;
    Step();
    // The pause must open here first; otherwise its refusal after the result would prove nothing.
    // It is closed again so that game time runs on.
    pause.OpenPause();
    ASSERT_TRUE(pause.IsPaused());  // open during the battle
    pause.ClosePause();
    enemy.Health()->TakeDamage(Damage(10));
    Step(3);
    ASSERT_TRUE(manager.IsResultHandled());
    pause.OpenPause();
    EXPECT_FALSE(pause.IsPaused());
    EXPECT_FALSE(pause.pausePanelRoot->activeSelf());
    // An exit logged after the result must add nothing. The counts below expect one end, one
    // completion and no exit event.
    manager.OnExitLevelAnalyticLog();
    const std::vector<std::string> events = AnalyticsEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_end"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_exit_lvl_2"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_complete_lvl_2"), 1);
}
