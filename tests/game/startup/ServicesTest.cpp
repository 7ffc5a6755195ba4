/*
 * Tests the analytics and advertising services against simulated SDKs, whose behaviour is picked
 * by mode strings in PlatformSettings. Nothing answers on its own: the tests move time forward
 * with Step and then look at callbacks, static service state, the log and the cover's UI.
 * Analytics events are read back from a JSON file in a temporary data folder. The central rule for
 * rewarded advertisements is that a request ends in exactly one outcome, completed or failed, even
 * when the SDK stays silent or answers late. The services keep static state, so settings and
 * start-up state are reset between cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/AdsSdk.h"
#include "engine/platform/AnalyticsSdk.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/ADService.h"
#include "game/ads/AdPlaceholderView.h"
#include "game/analytics/AnalyticsSdkService.h"
#include "game/analytics/GameAnalytics.h"
#include "scenes/BootstrapVisuals.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

class ServicesTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The data folder comes before the first event, since the events are written into it and
        // read back from there.
        folder.emplace();
        dir = folder->Dir();
        // Current() is one shared object, so a mode set by an earlier test would otherwise still
        // be in force.
        engine::platform::PlatformSettings::Current() = engine::platform::PlatformSettings{};
    }
    void TearDown() override {
        // A test can end with a check still unanswered. Forgetting it here keeps that answer from
        // arriving in the middle of a later test.
        engine::platform::AnalyticsSdk::ForgetPending();
        EngineTest::TearDown();
        // Goes last, so the folder still exists while the engine is being taken down.
        folder.reset();
    }
    // Reads the whole file anew on every call, one JSON value per line, oldest first. If nothing
    // has been logged and the file is missing, the result is empty; a malformed line makes the
    // parser throw and fails the test.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Optional, so the folder's life follows SetUp and TearDown rather than the fixture's
    // constructor and destructor.
    std::optional<testing_support::ScopedDataFolder> folder;
    fs::path dir;
};

}  // namespace

TEST_F(ServicesTest, AnalyticsEventsCarryFixedNamesKeysAndSnappedPercentages) {
    // The 99.9 is logged as 90: percentages are cut down to tens, not rounded.
    GameAnalytics::LogMissionCompleted(12, 3, 99.9f, 50.f, 0);
    // Without a reason the event is the general mission_end with the id as a parameter; with one,
    // as in the next call, the mission number moves into the event's name.
    GameAnalytics::LogMissionExit(3);
    GameAnalytics::LogMissionExit(3, std::string("ManualExit"), 4, 100.f, 0.f);
    GameAnalytics::LogBattleStartWeapon2(std::nullopt);
    const auto events = Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0]["event"], "mission_complete_lvl_12");
    // Parameters are an array of key and value pairs rather than an object, so this comparison
    // also fixes their order.
    EXPECT_EQ(events[0]["params"],
              nlohmann::json::parse(
                  R"([["stars_count",3],["ammo_percent",90],["ally_hp_percent",50],["objective_done",0]])"));
    EXPECT_EQ(events[1]["event"], "mission_end");
    EXPECT_EQ(events[1]["params"], nlohmann::json::parse(R"([["mission_id",3]])"));
    EXPECT_EQ(events[2]["event"], "mission_exit_lvl_3");
    EXPECT_EQ(
        events[2]["params"],
        nlohmann::json::parse(
            R"([["exit_reason","ManualExit"],["units_killed",4],["ammo_percent",100],["ally_hp_percent",0]])"));
    EXPECT_EQ(events[3]["event"], "Mission_start_with_weapon_cat2");
    // A missing weapon is logged as an explicit null, so the key is still present in the event.
    EXPECT_TRUE(events[3]["params"][0][1].is_null());

    struct Snap {
        float in;
        int out;
    };
    // Values are cut down to a multiple of ten and held within 0 to 100, so 95.5 gives 90 and 100
    // is reported only for a full value. NaN counts as 0, because converting it to an integer has
    // no defined result.
    for (const Snap& c : {Snap{0.f, 0}, Snap{9.99f, 0}, Snap{95.5f, 90}, Snap{100.f, 100}, Snap{150.f, 100},
                          Snap{-5.f, 0}, Snap{std::nanf(""), 0}})
        EXPECT_EQ(GameAnalytics::SnapToTen(c.in), c.out) << c.in;
}

TEST_F(ServicesTest, AnalyticsStartUpOutcomes) {
    struct Case {
        const char* mode;
        bool ready;
        engine::platform::DependencyStatus status;
        const char* logged;
    };
    const Case cases[] = {
        {"available", true, engine::platform::DependencyStatus::Available, nullptr},
        {"unavailable", false, engine::platform::DependencyStatus::UnavailableMissing, "SDK не готовий"},
        {"failing", false, engine::platform::DependencyStatus::UnavailableOther, "dependency check failed"},
        {"start-fails", false, engine::platform::DependencyStatus::UnavailableOther, "не вдалося запустити"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The service is static and would hand back the start-up of the previous row, so it is
        // reset before each mode.
        AnalyticsSdkService::ResetStaticsOnPlayMode();
        log.Clear();
        engine::platform::PlatformSettings::Current().analytics = c.mode;
        // Even with no delay the answer does not arrive inside the call but during a later step.
        engine::platform::PlatformSettings::Current().analyticsCheckSeconds = 0.0;
        auto op = AnalyticsSdkService::InitializeAsync();
        EXPECT_EQ(AnalyticsSdkService::InitializeAsync(), op) << "a second call returns the same start-up";
        // This mode is left out because the test does not fix when its start-up finishes, just
        // that it has finished after the steps below.
        if (std::string(c.mode) != "start-fails") {
            EXPECT_FALSE(op->isDone()) << "the answer comes later";
        }
        Step(2);
        EXPECT_TRUE(op->isDone());
        // Completed means that the attempt is over, whatever came of it; IsReady tells whether the
        // SDK can be used, and App has a value in just that case.
        EXPECT_TRUE(AnalyticsSdkService::InitializationCompleted());
        EXPECT_EQ(AnalyticsSdkService::IsReady(), c.ready);
        EXPECT_EQ(AnalyticsSdkService::Status(), c.status);
        EXPECT_EQ(AnalyticsSdkService::App().has_value(), c.ready);
        if (c.logged) {
            EXPECT_TRUE(log.Contains("AnalyticsSdkService:"));
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
    // A check that never answers can be given up on.
    AnalyticsSdkService::ResetStaticsOnPlayMode();
    engine::platform::PlatformSettings::Current().analytics = "never-answers";
    auto op = AnalyticsSdkService::InitializeAsync();
    Step(3);
    EXPECT_FALSE(op->isDone());
    // Ends the wait by hand: the operation finishes so that its waiters can go on, while the
    // service stays not ready.
    AnalyticsSdkService::GiveUpWaiting();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(AnalyticsSdkService::IsReady());
}

// The start-up gives up after its wait; an answer after that still counts.
TEST_F(ServicesTest, AnalyticsTakesAnAnswerThatComesAfterTheWait) {
    struct Case {
        const char* mode;
        bool ready;
        engine::platform::DependencyStatus status;
        const char* logged;
    };
    const Case cases[] = {
        {"available", true, engine::platform::DependencyStatus::Available, "answered late: Available"},
        {"unavailable", false, engine::platform::DependencyStatus::UnavailableMissing,
         "answered late: UnavailableMissing; the SDK stays not ready"},
        {"failing", false, engine::platform::DependencyStatus::UnavailableOther,
         "answered late: dependency check task faulted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        AnalyticsSdkService::ResetStaticsOnPlayMode();
        log.Clear();
        engine::platform::PlatformSettings::Current().analytics = c.mode;
        // The answer takes half a second. Three steps are about 0.05 s, so the wait is given up
        // well before it, and the 60 steps further down carry time past it.
        engine::platform::PlatformSettings::Current().analyticsCheckSeconds = 0.5;
        auto op = AnalyticsSdkService::InitializeAsync();
        Step(3);
        AnalyticsSdkService::GiveUpWaiting();
        ASSERT_TRUE(op->isDone());
        // Giving up must not be mistaken for success, even in the row where the SDK later turns
        // out to be available.
        EXPECT_FALSE(AnalyticsSdkService::IsReady());
        Step(60);  // past the answer's time
        EXPECT_EQ(AnalyticsSdkService::IsReady(), c.ready);
        EXPECT_EQ(AnalyticsSdkService::Status(), c.status);
        EXPECT_EQ(AnalyticsSdkService::App().has_value(), c.ready);
        // Exactly one line: the late answer is reported, but not again on the following frames.
        EXPECT_EQ(log.Count(c.logged), 1);
    }
}

TEST_F(ServicesTest, RewardedAdvertisementOutcomes) {
    int complete = 0, fail = 0, none = 0;
    auto onComplete = [&] { ++complete; };
    auto onFail = [&] { ++fail; };

    // Before Init the request fails at once through the callback, so a caller waiting for an
    // outcome is not left hanging.
    ADService::ShowRewardAds(onComplete, onFail, ADRewardsPlacement::BUFF_REWARD);
    EXPECT_TRUE(log.Contains("ADService is not initialized."));
    EXPECT_EQ(fail, 1);

    engine::GameObject& fader = engine::GameObject::Create("fader");
    engine::platform::PlatformSettings::Current().rewardedAdSeconds = 0.5;
    ADService::Init(&fader);
    // Init hides the cover, which was created active, so it does not block the screen before the
    // first advertisement.
    EXPECT_FALSE(fader.activeSelf());
    ADService::OnNoAwailableRewards += [&] { ++none; };

    // Watched to the end: completion then closing runs OnComplete once, never OnFail.
    complete = fail = 0;
    ADService::ShowRewardAds(onComplete, onFail, ADRewardsPlacement::BUFF_REWARD);
    EXPECT_TRUE(fader.activeSelf());
    // 40 steps of 1/60 s are 0.67 s, enough for the 0.5 s advertisement to complete and close.
    Step(40, 1.0 / 60);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_FALSE(fader.activeSelf());
    // The finished reward also leaves an analytics event, with the placement as the value of its
    // first parameter.
    EXPECT_EQ(Events().back()["event"], "reward_ad_activated");
    EXPECT_EQ(Events().back()["params"][0][1], "BUFF_REWARD");

    // Closed early: OnFail once; a late completion runs nothing.
    complete = fail = 0;
    ADService::ShowRewardAds(onComplete, onFail, ADRewardsPlacement::BUFF_REWARD);
    ADService::Manager()->CloseByUser();
    EXPECT_EQ(fail, 1);
    // Raised by hand after the close, as an SDK with events out of order would do. The request has
    // already ended, so no reward may follow.
    ADService::Manager()->OnRewardedCompleted.Invoke();
    EXPECT_EQ(complete, 0);

    // Failed to show, and none ready.
    complete = fail = 0;
    engine::platform::PlatformSettings::Current().rewardedAds = "fail";
    ADService::ShowRewardAds(onComplete, onFail, ADRewardsPlacement::BUFF_REWARD);
    // A failure to show is reported on a later frame, whereas the "none" mode below gives its
    // answer inside the call and needs no step.
    Step();
    EXPECT_EQ(fail, 1);
    engine::platform::PlatformSettings::Current().rewardedAds = "none";
    ADService::ShowRewardAds(onComplete, onFail, ADRewardsPlacement::BUFF_REWARD);
    EXPECT_EQ(none, 1);
    // The counters were not cleared in between, so this is one failure from each mode. With no
    // advertisement ready, both the event and the request's own failure callback run.
    EXPECT_EQ(fail, 2);
    EXPECT_EQ(complete, 0);

    bool ran = false;
    ADService::ShowInterAds(ADInterPlacement::MainMenuToLevel, [&] { ran = true; });
    // The continuation has already run when the call returns, so moving on to the level does not
    // depend on a later frame.
    EXPECT_TRUE(ran);
    // A caller with nothing to continue may pass a null callback.
    ADService::ShowInterAds(ADInterPlacement::ResultsRestart, nullptr);
}

TEST_F(ServicesTest, TheAdvertisementCoverCountsDownAndItsCloseButtonForfeitsTheReward) {
    engine::GameObject* cover = scenes::BuildAdsFader();
    ASSERT_NE(cover, nullptr);
    engine::platform::PlatformSettings::Current().rewardedAdSeconds = 3.0;
    ADService::Init(cover);
    EXPECT_FALSE(cover->activeSelf());
    int complete = 0, fail = 0;
    ADService::ShowRewardAds([&] { ++complete; }, [&] { ++fail; }, ADRewardsPlacement::BUFF_REWARD);
    ASSERT_TRUE(cover->activeSelf());
    // Two frames in, 2.97 s are left and the text says 3: the remaining time is rounded up.
    Step(2);
    auto* view = cover->GetComponent<AdPlaceholderView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->countdown->text, "Нагорода через 3 с");
    // Now 72 frames, or 1.2 s, have passed. The 1.8 s left are shown as 2.
    Step(70);
    EXPECT_EQ(view->countdown->text, "Нагорода через 2 с");
    // Pressed before the 3 s are over, so the request ends as failed and the cover goes away in
    // the same call.
    view->closeButton->onClick.Invoke();
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(complete, 0);
    EXPECT_FALSE(cover->activeSelf());
}

// An SDK can go silent. The cover must never stay for ever: its close button works after the countdown, and a
// request without an answer ends as no reward once the advertisement's length and the grace have passed.
TEST_F(ServicesTest, ASilentAdvertisementEndsAsNoRewardAndTellsThePlayer) {
    engine::GameObject* cover = scenes::BuildAdsFader();
    engine::GameObject* notice = scenes::BuildAdsNotice();
    engine::platform::PlatformSettings::Current().rewardedAds = "silent";
    engine::platform::PlatformSettings::Current().rewardedAdSeconds = 1.0;
    ADService::Init(cover, notice);
    EXPECT_FALSE(notice->activeSelf());
    auto* view = cover->GetComponent<AdPlaceholderView>();
    int complete = 0, fail = 0;

    // Closed after the countdown ran out.
    ADService::ShowRewardAds([&] { ++complete; }, [&] { ++fail; }, ADRewardsPlacement::BUFF_REWARD);
    // 90 frames are 1.5 s, past the 1 s length. With no answer from the SDK the cover is still up,
    // and the countdown stops at 0 instead of going negative.
    Step(90);
    ASSERT_TRUE(cover->activeSelf());
    EXPECT_EQ(view->countdown->text, "Нагорода через 0 с");
    view->closeButton->onClick.Invoke();
    // A countdown that has run out is no proof of a reward; without a completion from the SDK,
    // closing counts as a failure.
    EXPECT_EQ(fail, 1);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(log.Count(ADService::kNoAnswerLog), 1);
    // The notice hides itself after its set time; the two extra frames allow for rounding in the
    // frame count.
    Step(static_cast<int>(ADService::kNoticeSeconds * 60) + 2);
    EXPECT_FALSE(notice->activeSelf());

    // Left alone: no answer within the length and the grace.
    ADService::ShowRewardAds([&] { ++complete; }, [&] { ++fail; }, ADRewardsPlacement::BUFF_REWARD);
    // Stops five frames short of the limit, which is the 1 s length plus the grace. The ten steps
    // that follow cross it, so the pair pins the moment from both sides.
    Step(static_cast<int>((1.0 + ADService::kNoAnswerGraceSeconds) * 60) - 5);
    EXPECT_TRUE(cover->activeSelf());
    // Still the failure from the first half, because the counters carry on; the timeout then
    // raises it to 2.
    EXPECT_EQ(fail, 1);
    Step(10);
    EXPECT_EQ(fail, 2);
    EXPECT_EQ(complete, 0);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(notice->activeSelf());
    // The request must be closed inside the service as well, not just hidden from the player.
    EXPECT_FALSE(ADService::IsWaitingForAnswer());

    // The answering modes are never cut short, and a late silence check never adds a second outcome.
    const struct {
        const char* mode;
        int complete, fail;
    } cases[] = {{"complete", 1, 0}, {"close", 0, 1}, {"fail", 0, 1}, {"none", 0, 1}};
    for (const auto& c : cases) {
        complete = fail = 0;
        log.Clear();
        engine::platform::PlatformSettings::Current().rewardedAds = c.mode;
        ADService::ShowRewardAds([&] { ++complete; }, [&] { ++fail; }, ADRewardsPlacement::BUFF_REWARD);
        // Runs half a second beyond the silence limit, so a check that was not cancelled by the
        // answer would have fired by now and shown up as a second failure or a log line.
        Step(static_cast<int>((1.0 + ADService::kNoAnswerGraceSeconds) * 60) + 30);
        EXPECT_EQ(complete, c.complete) << c.mode;
        EXPECT_EQ(fail, c.fail) << c.mode;
        EXPECT_FALSE(cover->activeSelf()) << c.mode;
        EXPECT_EQ(log.Count(ADService::kNoAnswerLog), 0) << c.mode;
    }
}
