/*
 * Checks the tutorial stage kept in the preferences: how a stored stage is turned into a
 * checkpoint, which features each stage opens, and what happens to a value that is not a usable
 * stage. The tests set a stage or write the preferences file directly, then call
 * RestartPreferences() so that later reads come from disk.
 */
#include "game/progress/TutorialGlobal.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/PlayerPrefs.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::TutorialGlobal;
using testing_support::ProgressTest;
using testing_support::ScopedDataFolder;

namespace {

struct CheckpointCase {
    int stored;
    int expected;
};
// Conversion is not plain rounding down: 5 moves up to 6 while 8 moves back to 6, and 12 to 19 all
// become 14. The entries sit at the edges of these ranges.
constexpr CheckpointCase kCheckpoints[] = {
    {-7, 0},  {0, 0},   {3, 0},   {4, 4},   {5, 6},   {8, 6},   {9, 9},   {11, 9},
    {12, 14}, {19, 14}, {20, 21}, {21, 21}, {22, 23}, {23, 23}, {24, 24}, {30, 30},
};

class TutorialGlobalTest : public ProgressTest {};

}  // namespace

TEST_F(TutorialGlobalTest, ConvertsStoredStageToItsCheckpointAndSavesIt) {
    for (const auto& c : kCheckpoints) {
        SCOPED_TRACE(c.stored);
        TutorialGlobal::SetTempTutorialStage(c.stored);
        EXPECT_EQ(TutorialGlobal::GetConvertedTutorialStage(), c.expected);
        // Saved, not only held in memory: a restarted process reads the checkpoint.
        ScopedDataFolder::RestartPreferences();
        // The fallback -100 is no checkpoint, so a missing key cannot pass for a stored 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("TutorialStageIndex", -100), c.expected);
    }
}

TEST_F(TutorialGlobalTest, AbsentKeyReadsZeroAndConversionStoresIt) {
    EXPECT_EQ(TutorialGlobal::GetTempTutorialStage(), 0);
    EXPECT_FALSE(TutorialGlobal::CanShopWeaponPopUps());
    EXPECT_FALSE(TutorialGlobal::CanShowBuffsPopUps());
    EXPECT_FALSE(TutorialGlobal::TutorialIsCompleted());
    EXPECT_FALSE(TutorialGlobal::CanShowRateUsPopUps());
    // The conversion writes its 0 even though nothing was stored, so the key exists after the
    // restart.
    EXPECT_EQ(TutorialGlobal::ConverteTutorialStage(), 0);
    ScopedDataFolder::RestartPreferences();
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("TutorialStageIndex"));
}

TEST_F(TutorialGlobalTest, GatesUseTheirExactThresholds) {
    struct Gate {
        int stage;
        bool weaponPopups, buffPopups, completed, rateUs, rocketLessonAhead, buffLessonBehind;
    };
    // Rows sit on both sides of each switch: 10/11, 11/12, 18/19, 19/20 and 23/24. The rating gate
    // is a window, not a threshold: open at 22 and 23, closed again at 24.
    const Gate gates[] = {
        {10, false, false, false, false, true, false}, {11, false, false, false, false, true, true},
        {12, true, false, false, false, true, true},   {18, true, false, false, false, true, true},
        {19, true, false, false, false, false, true},  {20, true, true, false, false, false, true},
        {22, true, true, false, true, false, true},    {23, true, true, false, true, false, true},
        {24, true, true, true, false, false, true},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.stage);
        TutorialGlobal::SetTempTutorialStage(g.stage);
        EXPECT_EQ(TutorialGlobal::CanShopWeaponPopUps(), g.weaponPopups);
        EXPECT_EQ(TutorialGlobal::CanShowBuffsPopUps(), g.buffPopups);
        EXPECT_EQ(TutorialGlobal::TutorialIsCompleted(), g.completed);
        EXPECT_EQ(TutorialGlobal::CanShowRateUsPopUps(), g.rateUs);
        EXPECT_EQ(TutorialGlobal::RocketSlotLessonIsAhead(), g.rocketLessonAhead);
        EXPECT_EQ(TutorialGlobal::BuffLessonIsBehind(), g.buffLessonBehind);
    }
}

TEST_F(TutorialGlobalTest, AnUnreadableStoredStageIsNeverOverwrittenByAConversion) {
    // Text, a fraction, two numbers too large for an int, and an array. None is rounded, cut or
    // unwrapped into a stage, so "24" does not count as completed.
    for (const char* stored : {"\"24\"", "4.9", "1e30", "18446744073709551615", "[25]"}) {
        SCOPED_TRACE(stored);
        folder->Write("preferences.json", std::string("{\"TutorialStageIndex\": ") + stored + "}");
        ScopedDataFolder::RestartPreferences();
        EXPECT_EQ(TutorialGlobal::GetConvertedTutorialStage(), 0);
        EXPECT_FALSE(TutorialGlobal::TutorialIsCompleted());
        EXPECT_TRUE(log.Contains("cannot be read"));
        // Reloads from disk, so the checks below would catch a conversion that had saved its 0
        // over the old value.
        ScopedDataFolder::RestartPreferences();
        EXPECT_TRUE(engine::PlayerPrefs::HoldsUnreadable(TutorialGlobal::tutorStageKey));
        const auto file = nlohmann::json::parse(ScopedDataFolder::Read(folder->File("preferences.json")));
        EXPECT_EQ(file["TutorialStageIndex"], nlohmann::json::parse(stored));
    }
    // A stage the tutorial really reached replaces it, and the old value stays beside it.
    TutorialGlobal::SetTempTutorialStage(6);
    ScopedDataFolder::RestartPreferences();
    EXPECT_EQ(TutorialGlobal::GetTempTutorialStage(), 6);
    // The old value, here the array from the last round, has moved to a key with this suffix.
    EXPECT_TRUE(engine::PlayerPrefs::HoldsUnreadable("TutorialStageIndex.unreadable"));
}
