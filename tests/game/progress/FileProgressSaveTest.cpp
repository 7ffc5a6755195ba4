/*
 * Drives the JSON-backed progress store through the PlayerProgress singleton and checks three
 * things against each other: what the getters return, what the file on disk holds, and which
 * events and log lines come out. Tests that need a particular starting file write it before they
 * first touch the store, since loading is part of what they check. The others start from an empty
 * data folder and build their state by recording wins and bonus stars. The later tests damage,
 * delete or block the file and check that the store falls back to defaults, reports failure and
 * does not flood the log.
 */
#include "game/progress/FileProgressSave.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"
#include "game/events/MetaEvents.h"
#include "game/progress/LevelsConfig.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::FileProgressSave;
using game::PlayerProgress;
using testing_support::ProgressTest;
using testing_support::ScopedDataFolder;

namespace {

class FileProgressSaveTest : public ProgressTest {
protected:
    // static_cast checks nothing at run time, so the installed instance must really be a
    // FileProgressSave. It is fetched at each call, so no reference is held across Restart().
    FileProgressSave& Save() { return static_cast<FileProgressSave&>(PlayerProgress::Instance()); }
    // Reads the disk afresh each time. The result is a non-const temporary, so indexing a missing
    // key yields null, which fails the comparison instead of throwing.
    nlohmann::json FileJson() { return nlohmann::json::parse(ScopedDataFolder::Read(Save().File().Path())); }
};

std::shared_ptr<game::LevelDescription> Mission(int starsRequired) {
    auto level = std::make_shared<game::LevelDescription>();
    level->starsRequiredToUnlock = starsRequired;
    return level;
}

}  // namespace

TEST_F(FileProgressSaveTest, FreshInstallReadsDefaultsAndSeedsTwoKeys) {
    FileProgressSave& save = Save();
    EXPECT_EQ(save.GetUnlockedLevelIndex(), 1);
    EXPECT_EQ(save.GetBonusStars(), 0);
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(save.GetLevelBestStars(level), 0);
    EXPECT_EQ(save.GetCommanderIconIndex(), -1);
    EXPECT_EQ(save.GetCommanderNameFirstWordIndex(), -1);
    EXPECT_EQ(save.GetCommanderNameSecondWordIndex(), -1);
    EXPECT_EQ(save.GetVolumeValue(), 100);
    EXPECT_EQ(save.GetMusicVolume(), 100);
    EXPECT_FALSE(save.WasItemUnlockNotified("MachineGun"));
    EXPECT_FALSE(save.WasItemUnlockAcknowledged("MachineGun"));
    EXPECT_FALSE(save.WasBuffUnlockNotified("AmmoBoostBuff"));
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(save.GetArsenalDrumWeaponAssetName(slot), "");
    EXPECT_EQ(Save().File().Path(), folder->File("KorvanthProgress.json"));
    // Comparing the whole object also proves that the reads above wrote none of their defaults to
    // the file.
    EXPECT_EQ(FileJson(), nlohmann::json({{"Korvanth_UnlockedLevelIndex", 1}, {"Korvanth_BonusStars", 0}}));
}

TEST_F(FileProgressSaveTest, RecordLevelWinKeepsTheBestOfValidStars) {
    struct Step {
        int given;
        int stored;
    };
    // The steps share one mission, so their order matters. A win with 0 stars still counts as 1,
    // and 5 is not clamped to 3: the stored 1 stays. After 2, a poorer 1 changes nothing, and -1
    // leaves the 3 alone.
    const Step steps[] = {{0, 1}, {5, 1}, {2, 2}, {1, 2}, {3, 3}, {-1, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.given);
        Save().RecordLevelWin(3, s.given);
        EXPECT_EQ(Save().GetLevelBestStars(3), s.stored);
        EXPECT_EQ(FileJson()["Korvanth_LevelBestStars_3"], s.stored);
    }
    EXPECT_TRUE(Save().IsLevelCompleted(3));
    EXPECT_FALSE(Save().IsLevelCompleted(2));
}

TEST_F(FileProgressSaveTest, StarMilestonesLogOncePerCrossing) {
    // Milestone total 9: missions 1-3 with 3 stars each, mission 4 unlocked and not yet won.
    for (int level = 1; level <= 3; ++level) Save().RecordLevelWin(level, 3);
    // An ASSERT, because every total below is counted from exactly 9.
    ASSERT_EQ(Save().GetTotalEarnedStars(), 9);
    // Drops whatever the setup wins logged, so only later crossings are compared.
    starsEarned.clear();

    Save().RecordLevelWin(4, 1);  // 9 -> 10
    EXPECT_EQ(starsEarned, std::vector<int>{10});
    // Only the improvement counts: mission 4 goes from 1 to 3 stars, which adds 2 to the total,
    // not 3.
    Save().RecordLevelWin(4, 3);  // 10 -> 12
    Save().AddBonusStars(2);      // 12 -> 14
    EXPECT_EQ(starsEarned, std::vector<int>{10});
    Save().AddBonusStars(11);  // 14 -> 25 crosses 15, 20 and 25: one event with the last
    EXPECT_EQ(starsEarned, (std::vector<int>{10, 25}));
}

TEST_F(FileProgressSaveTest, BonusStarsEventCarriesNewTotalAndPrecedesTheSave) {
    Save().RecordLevelWin(1, 2);
    // Neither -1 is a value the handler should see, so a handler that never ran cannot pass for
    // one that read 0.
    int seenTotal = -1;
    int bonusWhenHandled = -1;
    auto sub = game::MetaEvents::Subscribe<game::AddBonusStarsEvent>([&](const game::AddBonusStarsEvent& e) {
        seenTotal = e.TotalStarsValue;
        // The handler reads the store while AddBonusStars is still running, and must find the old
        // bonus. A subscriber that needs the new total has to take it from the event.
        bonusWhenHandled = PlayerProgress::Instance().GetBonusStars();
    });
    Save().AddBonusStars(4);
    // The handler refers to locals of this test, so it is unsubscribed as soon as the call is
    // done.
    sub->Dispose();
    // 2 stars from the win plus 4 bonus stars.
    EXPECT_EQ(seenTotal, 6);
    EXPECT_EQ(bonusWhenHandled, 0);
    EXPECT_EQ(Save().GetBonusStars(), 4);
}

TEST_F(FileProgressSaveTest, UnlockedMissionOnlyRises) {
    Save().RecordLevelWin(4, 2);
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 5);
    // On its own this win would unlock mission 3, which is below the 5 already reached.
    Save().RecordLevelWin(2, 3);
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 5);
    EXPECT_TRUE(Save().IsLevelUnlocked(5));
    EXPECT_FALSE(Save().IsLevelUnlocked(6));
    EXPECT_FALSE(Save().IsLevelUnlocked(0));

    // With a catalog, the catalog's highest unlocked mission: mission 6 needs 6 stars over missions 1-5,
    // which 3 + 2 + 1 meet although missions 1 and 3 were never won.
    game::LevelsConfig catalog;
    // Missions count from 1, so the sixth entry, the one that needs 6 stars, is mission 6.
    catalog.levels = {Mission(0), Mission(0), Mission(0), Mission(0), Mission(0), Mission(6)};
    Save().RecordLevelWin(5, 1, &catalog);
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 6);
}

TEST_F(FileProgressSaveTest, DrumSlotsAndUnlockFlags) {
    Save().SetArsenalDrumWeaponAssetName(2, "HydraRockets");
    EXPECT_EQ(Save().GetArsenalDrumWeaponAssetName(2), "HydraRockets");
    // An empty name empties the slot by removing its key; it is not stored as an empty string.
    Save().SetArsenalDrumWeaponAssetName(2, "");
    EXPECT_EQ(Save().GetArsenalDrumWeaponAssetName(2), "");
    EXPECT_FALSE(FileJson().contains("Korvanth_ArsenalDrumWeapon_2"));
    Save().SetArsenalDrumWeaponAssetName(-1, "MachineGun");
    EXPECT_EQ(Save().GetArsenalDrumWeaponAssetName(-1), "");
    // Still just the two seed keys: the negative slot was ignored, not written under an odd key.
    EXPECT_EQ(FileJson().size(), 2u);

    Save().MarkWeaponUnlockNotified("MachineGun");
    Save().MarkBuffUnlockNotified("AmmoBoostBuff");
    // An empty name is ignored, so the query for it below stays false.
    Save().MarkWeaponUnlockNotified("");
    EXPECT_TRUE(Save().WasItemUnlockNotified("MachineGun"));
    EXPECT_TRUE(Save().WasBuffUnlockNotified("AmmoBoostBuff"));
    EXPECT_FALSE(Save().WasItemUnlockNotified(""));
    EXPECT_EQ(FileJson()["Korvanth_ItemUnlockNotified_MachineGun"], true);

    std::vector<std::string> acknowledged;
    auto sub = game::MetaEvents::Subscribe<game::ItemUnlockAcknowledgedEvent>(
        [&](const game::ItemUnlockAcknowledgedEvent& e) { acknowledged.push_back(e.AssetName); });
    Save().MarkItemUnlockAcknowledged("LaserGuidedRocket");
    // Acknowledging twice publishes twice, so subscribers must cope with repeats. The empty name
    // after it publishes nothing.
    Save().MarkItemUnlockAcknowledged("LaserGuidedRocket");
    Save().MarkItemUnlockAcknowledged("");
    sub->Dispose();
    EXPECT_EQ(acknowledged, (std::vector<std::string>{"LaserGuidedRocket", "LaserGuidedRocket"}));
    // The stored key says Weapon although the method says Item. Changing the spelling would orphan
    // the flag in files that already hold it.
    EXPECT_EQ(FileJson()["Korvanth_WeaponUnlockAcknowledged_LaserGuidedRocket"], true);
}

TEST_F(FileProgressSaveTest, SurvivesRestartAndResetLeavesOnlyTheSeed) {
    Save().RecordLevelWin(1, 3);
    Save().AddBonusStars(2);
    Save().SetArsenalDrumWeaponAssetName(0, "MachineGun");
    Save().SetCommanderIconIndex(4);
    // The icon, name and volume values all differ, so two settings that shared or swapped a key
    // would show up after the restart.
    Save().SetCommanderNameFirstWordIndex(1);
    Save().SetCommanderNameSecondWordIndex(7);
    Save().SetVolumeValue(35);
    Save().SetMusicVolume(60);

    Restart();
    EXPECT_EQ(Save().GetLevelBestStars(1), 3);
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 2);
    EXPECT_EQ(Save().GetBonusStars(), 2);
    EXPECT_EQ(Save().GetArsenalDrumWeaponAssetName(0), "MachineGun");
    EXPECT_EQ(Save().GetCommanderIconIndex(), 4);
    EXPECT_EQ(Save().GetCommanderNameFirstWordIndex(), 1);
    EXPECT_EQ(Save().GetCommanderNameSecondWordIndex(), 7);
    EXPECT_EQ(Save().GetVolumeValue(), 35);
    EXPECT_EQ(Save().GetMusicVolume(), 60);

    Save().ResetProgress();
    EXPECT_EQ(FileJson(), nlohmann::json({{"Korvanth_UnlockedLevelIndex", 1}, {"Korvanth_BonusStars", 0}}));
    // A reset clears the settings too, not only the mission progress.
    EXPECT_EQ(Save().GetVolumeValue(), 100);
}

// The label becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct DamagedFile {
    const char* label;
    const char* contents;
};

class FileProgressSaveDamaged : public ProgressTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(FileProgressSaveDamaged, IsKeptAsideAndTheStoreStartsFromItsSeed) {
    // Written before the store is first used, so that its first load meets the damaged file.
    folder->Write("KorvanthProgress.json", GetParam().contents);
    auto& save = static_cast<FileProgressSave&>(PlayerProgress::Instance());

    EXPECT_EQ(save.GetUnlockedLevelIndex(), 1);
    EXPECT_EQ(folder->FilesStartingWith("KorvanthProgress.json.corrupt-").size(), 1u);
    EXPECT_TRUE(log.Contains("cannot be parsed"));

    save.RecordLevelWin(1, 2);
    Restart();
    auto& again = static_cast<FileProgressSave&>(PlayerProgress::Instance());
    EXPECT_EQ(again.GetLevelBestStars(1), 2);
    EXPECT_EQ(again.GetUnlockedLevelIndex(), 2);
    const auto doc = nlohmann::json::parse(ScopedDataFolder::Read(again.File().Path()));
    EXPECT_EQ(doc["Korvanth_BonusStars"], 0);  // the seed came back with the fresh file
    // Still one: the restart found a file that parses, so nothing more was set aside.
    EXPECT_EQ(folder->FilesStartingWith("KorvanthProgress.json.corrupt-").size(), 1u);
}

// The truncated text breaks off inside its second key. The 4 before the break is not rescued: the
// test expects the unlocked mission to be 1.
INSTANTIATE_TEST_SUITE_P(
    Progress, FileProgressSaveDamaged,
    ::testing::Values(DamagedFile{"corrupted", "\x7f\x45LF garbage"},
                      DamagedFile{"truncated", "{\"Korvanth_UnlockedLevelIndex\": 4, \"Korv"},
                      DamagedFile{"empty", ""}),
    [](const ::testing::TestParamInfo<DamagedFile>& param) { return std::string(param.param.label); });

TEST_F(FileProgressSaveTest, FileDeletedUnderTheGameIsSeededAgain) {
    Save().RecordLevelWin(1, 3);
    // Removes the folder as well as the file, so the next write has to make both.
    std::filesystem::remove_all(folder->Dir());
    Save().SetVolumeValue(40);
    EXPECT_EQ(Save().GetVolumeValue(), 40);
    // The win had raised this to 2. The new file takes the seed value, not what was known before
    // the deletion.
    EXPECT_EQ(FileJson()["Korvanth_UnlockedLevelIndex"], 1);
}

TEST_F(FileProgressSaveTest, WrongValueTypeFallsBackToTheDefaultAndIsLogged) {
    // This is valid JSON with one value of the wrong type, so only that value falls back to its
    // default.
    folder->Write("KorvanthProgress.json",
                  R"({"Korvanth_UnlockedLevelIndex": "three", "Korvanth_BonusStars": 0})");
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 1);
    EXPECT_TRUE(log.Contains("FileProgressSave: cannot load 'Korvanth_UnlockedLevelIndex'"));
    // The win counts from the default 1 and replaces the unreadable text with 2.
    Save().RecordLevelWin(1, 1);
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 2);
}

namespace {

// Every write of the stores fails while one of these lives, as on a full or read-only disk.
struct RefusedWrites {
    // The hook is global, and returning true makes the Create stage fail. Do not overlap two of
    // these: the first one destroyed lifts the refusal for both.
    RefusedWrites() {
        engine::AtomicFile::SetFaultHook(
            [](engine::AtomicWriteStage s) { return s == engine::AtomicWriteStage::Create; });
    }
    ~RefusedWrites() { engine::AtomicFile::SetFaultHook(nullptr); }
};

}  // namespace

TEST_F(FileProgressSaveTest, LostWinsAndBonusStarsReportFailureAndTellNoOne) {
    for (int level = 1; level <= 3; ++level) ASSERT_TRUE(Save().RecordLevelWin(level, 3));  // total 9
    starsEarned.clear();
    int published = 0;
    auto sub = game::MetaEvents::Subscribe<game::AddBonusStarsEvent>(
        [&](const game::AddBonusStarsEvent&) { ++published; });
    {
        RefusedWrites refused;
        // 9 + 3 = 12 would pass 10, and below 9 + 6 = 15 would reach 15, so both calls would have
        // logged a milestone had they been saved.
        EXPECT_FALSE(Save().RecordLevelWin(4, 3));  // would cross 10
        EXPECT_FALSE(Save().AddBonusStars(6));      // would cross 15
    }
    EXPECT_TRUE(starsEarned.empty());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(Save().GetLevelBestStars(4), 0);
    EXPECT_EQ(Save().GetBonusStars(), 0);

    EXPECT_TRUE(Save().AddBonusStars(6));
    sub->Dispose();
    EXPECT_EQ(published, 1);
    // The total goes from 9 to 15, passing 10 on the way, and logs one event with the last
    // milestone.
    EXPECT_EQ(starsEarned, std::vector<int>{15});
}

TEST_F(FileProgressSaveTest, StarSumsSaturateAndOutOfRangeValuesReadAsDefaults) {
    folder->Write("KorvanthProgress.json", R"({"Korvanth_UnlockedLevelIndex": 4,
        "Korvanth_LevelBestStars_1": 3, "Korvanth_LevelBestStars_2": -5, "Korvanth_LevelBestStars_3": 7,
        "Korvanth_BonusStars": 2147483647})");
    EXPECT_EQ(Save().GetLevelBestStars(1), 3);
    EXPECT_EQ(Save().GetLevelBestStars(2), 0);
    // Out of range reads as 0 rather than the nearest bound: 7 does not become 3.
    EXPECT_EQ(Save().GetLevelBestStars(3), 0);
    EXPECT_TRUE(log.Contains("'Korvanth_LevelBestStars_2' holds -5, outside 0 to 3"));
    // 3 + 2147483647 would overflow an int, so the sum stops at the maximum.
    EXPECT_EQ(Save().GetTotalEarnedStars(), 2147483647);
    EXPECT_EQ(game::ProgressStarsCache::GetTotalEarnedStars(&Save(), nullptr), 2147483647);
    EXPECT_TRUE(Save().AddBonusStars(2147483647));
    EXPECT_EQ(Save().GetBonusStars(), 2147483647);
    // 2147483647 + (-2147483648) = -1, which is held at 0.
    EXPECT_TRUE(Save().AddBonusStars(std::numeric_limits<int>::min()));
    EXPECT_EQ(Save().GetBonusStars(), 0);

    // Rewritten under a live store, without a restart: the unlocked mission read from here is no
    // longer the earlier 4.
    folder->Write("KorvanthProgress.json",
                  R"({"Korvanth_UnlockedLevelIndex": -3, "Korvanth_BonusStars": -1})");
    EXPECT_EQ(Save().GetUnlockedLevelIndex(), 1);
    EXPECT_EQ(Save().GetBonusStars(), 0);
}

// The star total is read every frame: a bad stored value is logged once, not once a frame, until the file
// changes; and a save file that cannot be made is not tried again every frame, only at the next real change.
TEST_F(FileProgressSaveTest, ABadValueOrAnUnwritableFileIsReportedOnceNotEveryFrame) {
    // One value of the wrong type and one out of range, as each has its own log message.
    folder->Write("KorvanthProgress.json",
                  R"({"Korvanth_BonusStars": "many", "Korvanth_LevelBestStars_1": 9})");
    for (int frame = 0; frame < 100; ++frame) {
        EXPECT_EQ(Save().GetBonusStars(), 0);
        EXPECT_EQ(Save().GetLevelBestStars(1), 0);
    }
    EXPECT_EQ(log.Count("FileProgressSave: cannot load 'Korvanth_BonusStars'"), 1);
    EXPECT_EQ(log.Count("'Korvanth_LevelBestStars_1' holds 9"), 1);
    ASSERT_TRUE(Save().RecordLevelWin(2, 3));  // the file changed: a value still bad is told again, once
    for (int frame = 0; frame < 10; ++frame) Save().GetBonusStars();
    EXPECT_EQ(log.Count("FileProgressSave: cannot load 'Korvanth_BonusStars'"), 2);

    // A directory where the file should be.
    std::filesystem::remove(Save().File().Path());
    std::filesystem::create_directory(Save().File().Path());
    int attempts = 0;
    // This hook only counts: it returns false, so it makes no write fail. It captures a local, so
    // it must be removed before the test ends.
    engine::AtomicFile::SetFaultHook([&](engine::AtomicWriteStage s) {
        attempts += s == engine::AtomicWriteStage::Create;
        return false;
    });
    log.Clear();
    for (int frame = 0; frame < 100; ++frame) Save().GetTotalEarnedStars();
    const int perLoad = attempts;
    // Zero is allowed as well as one, since the store may refuse the directory before it gets to
    // the Create stage.
    EXPECT_LE(perLoad, 1);
    EXPECT_LE(static_cast<int>(log.Lines().size()), 3) << (log.Lines().empty() ? "" : log.Lines().back());
    // A real change tries again: refused before the write is made (nothing but a regular file is replaced),
    // or failing at it, it is said again.
    const std::size_t linesBefore = log.Lines().size();
    EXPECT_FALSE(Save().AddBonusStars(1));
    EXPECT_GT(log.Lines().size(), linesBefore);
    engine::AtomicFile::SetFaultHook(nullptr);
}
