/*
 * These tests check the mission catalog's unlock rules, scene names and star thresholds, and the
 * star totals built on it. Most use a save held in memory, so a case is just a small map of best
 * stars. A mission opens either by a star sum over the missions before it or by a win on the
 * previous one, and the locked details say which rule applies. The totals go through a static memo
 * that lasts for a frame, so tests invalidate it before relying on fresh numbers.
 */
#include "game/progress/LevelsConfig.h"

#include <gtest/gtest.h>

#include "game/progress/FileProgressSave.h"
#include "game/progress/GameScenes.h"
#include "game/progress/ProgressStarsCache.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::LevelDescription;
using game::LevelsConfig;
using game::LockedLevelUnlockDetails;
using game::ProgressStarsCache;
using testing_support::MemoryProgressSave;

namespace {

// An empty scene stands for "use the generated name", which the scene name test relies on.
std::shared_ptr<LevelDescription> Mission(int starsRequired, std::string scene = {}) {
    auto level = std::make_shared<LevelDescription>();
    level->starsRequiredToUnlock = starsRequired;
    level->sceneToLoad = std::move(scene);
    return level;
}

// Requirements are listed in mission order: the entry at index 0 is mission 1, and a 0 means no
// star sum is asked.
LevelsConfig Catalog(std::vector<int> requirements) {
    LevelsConfig catalog;
    for (int r : requirements) catalog.levels.push_back(Mission(r));
    return catalog;
}

// Compares field by field, so a field added to the record must be added here too or a difference
// in it goes unseen.
bool SameDetails(const LockedLevelUnlockDetails& a, const LockedLevelUnlockDetails& b) {
    return a.LevelIndex == b.LevelIndex && a.IsCumulativeRequirement == b.IsCumulativeRequirement &&
           a.RequiredValue == b.RequiredValue && a.PlayerValue == b.PlayerValue && a.Missing == b.Missing &&
           a.PreviousLevelIndex == b.PreviousLevelIndex;
}

}  // namespace

TEST(LevelsConfig, FirstMissionIsOpenAndNonPositiveOnesAreLocked) {
    const LevelsConfig catalog = Catalog({0, 0, 5});
    MemoryProgressSave save;
    EXPECT_TRUE(catalog.IsLevelUnlocked(1, &save));
    EXPECT_FALSE(catalog.IsLevelUnlocked(0, &save));
    EXPECT_FALSE(catalog.IsLevelUnlocked(-3, &save));
    // Without a save even mission 1, open on an empty save, counts as locked.
    EXPECT_FALSE(catalog.IsLevelUnlocked(1, nullptr));
}

TEST(LevelsConfig, LockedDetailsExplainCumulativeAndPreviousMissionRules) {
    const LevelsConfig catalog = Catalog({0, 0, 5, 0});
    MemoryProgressSave save;
    save.best = {{1, 3}, {2, 1}};
    save.bonus = 10;  // bonus stars never count for missions

    LockedLevelUnlockDetails details;
    EXPECT_FALSE(catalog.IsLevelUnlocked(3, &save));
    ASSERT_TRUE(catalog.TryGetLockedLevelUnlockDetails(3, &save, details));
    // Missions 1 and 2 give 3 + 1 = 4 of the 5 stars needed, so 1 is missing. The bonus of 10
    // would have opened the mission if it counted.
    EXPECT_TRUE(SameDetails(details, {3, true, 5, 4, 1, 2}));

    // Mission 4 has no requirement and mission 3 was never won.
    ASSERT_TRUE(catalog.TryGetLockedLevelUnlockDetails(4, &save, details));
    // Under the previous-mission rule the required value is a single star on mission 3, where the
    // player has 0.
    EXPECT_TRUE(SameDetails(details, {4, false, 1, 0, 1, 3}));

    // Mission 5 is past the end of the 4-entry catalog: the previous-mission rule.
    save.best[4] = 2;
    EXPECT_TRUE(catalog.IsLevelUnlocked(5, &save));

    // Unlocked missions and missions below 2 give no details, and the record is cleared.
    details = {9, true, 9, 9, 9, 9};
    EXPECT_FALSE(catalog.TryGetLockedLevelUnlockDetails(2, &save, details));
    EXPECT_TRUE(SameDetails(details, {}));
    EXPECT_FALSE(catalog.TryGetLockedLevelUnlockDetails(1, &save, details));
    EXPECT_FALSE(catalog.TryGetLockedLevelUnlockDetails(3, nullptr, details));

    save.best[2] = 2;  // 3 + 2 = 5 meets the requirement
    EXPECT_TRUE(catalog.IsLevelUnlocked(3, &save));
    EXPECT_FALSE(catalog.TryGetLockedLevelUnlockDetails(3, &save, details));
}

TEST(LevelsConfig, HighestUnlockedScansPastLockedMissions) {
    const LevelsConfig catalog = Catalog({0, 0, 0, 0, 0, 4});
    MemoryProgressSave save;
    save.best = {{1, 3}, {2, 1}};  // mission 4 locked (3 not won); mission 6 needs 4 over missions 1-5
    EXPECT_FALSE(catalog.IsLevelUnlocked(4, &save));
    // Missions 4 and 5 are locked, but 3 + 1 = 4 stars open mission 6, so the scan must not stop
    // at the first locked one.
    EXPECT_EQ(catalog.GetHighestUnlockedLevelIndex(&save), 6);
    EXPECT_EQ(catalog.GetHighestUnlockedLevelIndex(nullptr), 1);
    // An empty catalog gives 1 even though this save has won missions 1 and 2.
    EXPECT_EQ(LevelsConfig().GetHighestUnlockedLevelIndex(&save), 1);
}

TEST(LevelsConfig, SceneNames) {
    EXPECT_EQ(game::GameScenes::GetLevelSceneName(1), "Level_01");
    EXPECT_EQ(game::GameScenes::GetLevelSceneName(12), "Level_12");
    EXPECT_EQ(game::GameScenes::GetLevelSceneName(123), "Level_123");

    LevelsConfig catalog = Catalog({0, 0, 0, 0, 0, 0, 0});
    // Index 1 is mission 2.
    catalog.levels[1] = Mission(0, "DesertOutpost");
    EXPECT_EQ(catalog.GetSceneNameForLevel(2), "DesertOutpost");
    EXPECT_EQ(catalog.GetSceneNameForLevel(7), "Level_07");   // empty sceneToLoad
    EXPECT_EQ(catalog.GetSceneNameForLevel(30), "Level_30");  // no entry
}

TEST(LevelsConfig, ThresholdsAreHeldToTheEditorLimits) {
    LevelDescription level;
    level.threeStarsMinHpPct = 140.f;
    level.twoStarsMinHpPct = -5.f;
    // The limits are applied by this call, so it has to be repeated after the raw fields change.
    level.ValidateThresholds();
    EXPECT_EQ(level.ThreeStarsMinHpPct(), 100.f);
    EXPECT_EQ(level.TwoStarsMinHpPct(), 0.f);
    level.threeStarsMinHpPct = 40.f;
    level.twoStarsMinHpPct = 60.f;
    level.ValidateThresholds();
    // The two-star limit may not exceed the three-star one, so 60 comes down to 40.
    EXPECT_EQ(level.TwoStarsMinHpPct(), 40.f);
}

// The engine fixture supplies Step(), which moves to the next frame and so ends the memo's life.
class StarTotals : public testing_support::EngineTest {};

TEST_F(StarTotals, CatalogTotalCountsTheCatalogOrTwentyMissionsPlusBonus) {
    MemoryProgressSave save;
    save.best = {{1, 3}, {3, 2}, {20, 1}, {21, 3}};
    save.bonus = 4;
    const LevelsConfig three = Catalog({0, 0, 0});
    // Missions 1 to 3 give 3 + 0 + 2 = 5; this sum leaves the bonus out.
    EXPECT_EQ(LevelsConfig::SumTotalEarnedStars(&save, &three), 5);
    // With no catalog missions 1 to 20 count: 3 + 2 + 1 = 6, and the 3 stars of mission 21 are
    // left out. An empty catalog is treated the same way.
    EXPECT_EQ(LevelsConfig::SumTotalEarnedStars(&save, nullptr), 6);
    const LevelsConfig empty;
    EXPECT_EQ(LevelsConfig::SumTotalEarnedStars(&save, &empty), 6);
    EXPECT_EQ(LevelsConfig::SumTotalEarnedStars(nullptr, &three), 0);

    ProgressStarsCache::Invalidate();
    // The cached total adds the bonus: 5 + 4 = 9.
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, &three), 9);
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(nullptr, &three), 0);
}

TEST_F(StarTotals, MemoReadsTheSaveOncePerFrameUntilInvalidated) {
    MemoryProgressSave save;
    save.best = {{1, 2}};
    const LevelsConfig catalog = Catalog({0, 0});
    ProgressStarsCache::Invalidate();

    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, &catalog), 2);
    // An unchanged read count after the second call proves the answer came from the memo, which
    // equal totals alone would not.
    const int reads = save.bestStarReads;
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, &catalog), 2);
    EXPECT_EQ(save.bestStarReads, reads);

    // Another catalog (or none) is another key.
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, nullptr), 2);
    EXPECT_GT(save.bestStarReads, reads);

    save.best[2] = 3;
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, nullptr), 2);  // same frame, memo
    ProgressStarsCache::Invalidate();
    // Now 2 + 3 = 5, since the change to mission 2 is seen once the memo is gone.
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, nullptr), 5);

    save.best[1] = 3;
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, nullptr), 5);
    Step();
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, nullptr), 6);  // next frame recomputes
}

TEST(StarTotalsBothKinds, MilestoneTotalStopsAtTheUnlockedMissionCatalogTotalDoesNot) {
    // Two different totals exist: the save's milestone total only counts up to the stored unlocked mission.
    testing_support::ScopedDataFolder folder;
    // Declared after the folder, so the save opens inside it and is destroyed before it.
    game::FileProgressSave save;
    save.RecordLevelWin(1, 3);  // unlocked 2
    save.RecordLevelWin(5, 2);  // unlocked 6
    save.AddBonusStars(1);
    // The win on mission 5 unlocks 6, so missions 1 and 5 both count: 3 + 2 + 1 bonus = 6.
    EXPECT_EQ(save.GetTotalEarnedStars(), 6);
    game::ProgressStarsCache::Invalidate();
    const LevelsConfig catalog = Catalog({0, 0, 0});
    EXPECT_EQ(ProgressStarsCache::GetTotalEarnedStars(&save, &catalog), 4);  // missions 1-3 + bonus
}
