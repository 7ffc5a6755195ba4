/*
 * Checks when the rating prompt may appear, using the fixture's settable clock and restarts to
 * show that the answer is kept on disk.
 */
#include "game/progress/RateUsProgress.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/game/progress/ProgressTestSupport.h"

using game::RateUsProgress;

namespace {
class RateUsProgressTest : public testing_support::ProgressTest {};
}  // namespace

TEST_F(RateUsProgressTest, FreshInstallMayAskAtOnce) {
    EXPECT_TRUE(RateUsProgress::CanShowRateUsPrompt());
    EXPECT_FALSE(RateUsProgress::WasRewarded());
    const auto doc =
        nlohmann::json::parse(testing_support::ScopedDataFolder::Read(folder->File("KorvanthRateUs.json")));
    // Merely asking leaves this one key in the file, and no reward entry.
    EXPECT_EQ(doc, nlohmann::json::object({{"KorvanthRateUs_Expiryready", true}}));
}

TEST_F(RateUsProgressTest, NotRatedComesBackADayLaterAcrossARestart) {
    RateUsProgress::CloseRateUsPrompt(false);
    Restart();
    // One day is 24 * 3600 = 86400 seconds: a second short still refuses, and the exact day
    // allows.
    now = kNow + 86399;
    EXPECT_FALSE(RateUsProgress::CanShowRateUsPrompt());
    now = kNow + 86400;
    EXPECT_TRUE(RateUsProgress::CanShowRateUsPrompt());
}

TEST_F(RateUsProgressTest, RatedNeverAsksAgainAndTheRewardIsSeparate) {
    RateUsProgress::CloseRateUsPrompt(true);
    RateUsProgress::OnGetReward();
    Restart();
    now = kNow + 10 * 86400;
    EXPECT_FALSE(RateUsProgress::CanShowRateUsPrompt());
    EXPECT_TRUE(RateUsProgress::WasRewarded());

    Restart();
    // With the file gone, the refusal is forgotten, and the reward is then recorded alone.
    std::filesystem::remove(folder->File("KorvanthRateUs.json"));
    RateUsProgress::OnGetReward();
    EXPECT_TRUE(RateUsProgress::CanShowRateUsPrompt());  // the reward does not gate the prompt
}
