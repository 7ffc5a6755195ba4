/*
 * Clicks through a rating popup and checks what each way out leaves in the stored rate-us state,
 * in the log and in the popup queue. The fixture builds a popup with five stars, a confirm and a
 * dismiss button, shows it and waits for the pop-in, so each test starts with a popup that takes
 * clicks. The last test goes through the menu component and a real queue instead, to cover a popup
 * destroyed while it shows.
 */
#include "game/menus/RatingPopup.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/RateUsProgress.h"
#include "game/ui/PopupQueueService.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

class RatingPopupTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        engine::GameObject& go = engine::GameObject::Create("Rate");
        engine::RectTransform::Ensure(go);
        popup = &go.AddComponent<game::RateUsPopup>();
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& star = engine::GameObject::Create("Star", &go.transform());
            // The position in the list is the rating less one, so the buttons must be added from
            // the lowest star up.
            popup->starButtons.emplace_back(&star.AddComponent<engine::Button>());
        }
        popup->confirmButton =
            &engine::GameObject::Create("Ok", &go.transform()).AddComponent<engine::Button>();
        popup->dismissButton =
            &engine::GameObject::Create("Later", &go.transform()).AddComponent<engine::Button>();
        // The popup gets a frame to wake with its buttons assigned before it is shown.
        Step();
        popup->Show();
        Step(30);  // taps reach it once it has popped in
        popup->OnHidden += [this] { ++hidden; };
    }
    game::RateUsPopup* popup = nullptr;
    int hidden = 0;
};

TEST_F(RatingPopupTest, ConfirmIsOffUntilAStarIsChosen) {
    EXPECT_FALSE(popup->confirmButton->interactable);
    // A click on the disabled button must not close the popup, so hidden stays 0.
    popup->confirmButton->Click();
    EXPECT_EQ(hidden, 0);
    popup->starButtons[1]->Click();
    EXPECT_EQ(popup->SelectedStars(), 2);
    EXPECT_TRUE(popup->confirmButton->interactable);
}

TEST_F(RatingPopupTest, ATopRatingKeepsItsFlagButGivesNoStarsAndAsksTheStore) {
    popup->starButtons[4]->Click();
    popup->confirmButton->Click();
    EXPECT_EQ(hidden, 1);
    // The rewarded flag is set although the bonus stars stay at 0; the two are separate.
    EXPECT_TRUE(game::RateUsProgress::WasRewarded());
    EXPECT_FALSE(game::RateUsProgress::CanShowRateUsPrompt());
    EXPECT_EQ(game::PlayerProgress::Instance().GetBonusStars(), 0);
    EXPECT_TRUE(log.Contains("StoreReview: review flow launched"));
}

TEST_F(RatingPopupTest, ALowerRatingIsNotRewardedAndAFailedReviewOpensTheStorePage) {
    // Makes the launch that follows fail, so it must be set before confirm is clicked.
    game::StoreReview::nextLaunchError = "PlayStoreNotFound";
    popup->starButtons[2]->Click();
    popup->confirmButton->Click();
    EXPECT_FALSE(game::RateUsProgress::WasRewarded());
    // A low rating counts as an answer too: the prompt does not come back, even without a reward.
    EXPECT_FALSE(game::RateUsProgress::CanShowRateUsPrompt());
    EXPECT_TRUE(log.Contains("StoreReview: opening market://details?id=com.korvanth.game"));
}

TEST_F(RatingPopupTest, LaterPostponesTheNextPromptByADay) {
    popup->dismissButton->Click();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game::RateUsProgress::CanShowRateUsPrompt());
    // Moves the test clock on by 24 * 60 * 60 seconds. The prompt is allowed again at exactly that
    // distance, so the bound is inclusive.
    now += 86400;
    EXPECT_TRUE(game::RateUsProgress::CanShowRateUsPrompt());
}

// The menu's scene goes while the prompt shows (a mission starts): the queue must not wait for a hidden
// report that will never come.
TEST_F(RatingPopupTest, APromptTakenByASceneChangeFreesTheQueue) {
    auto& queue = engine::GameObject::Create("Queue").AddComponent<game::PopupQueueService>();
    engine::GameObject& menu = engine::GameObject::Create("Menu");
    auto& popUps = menu.AddComponent<game::TutorialPopUps>();
    popUps.rateUsPopupTemplate = engine::ObjectTemplate("Rate", [](engine::GameObject& go) {
        engine::RectTransform::Ensure(go);
        go.AddComponent<game::RateUsPopup>();
    });
    Step();
    popUps.RequestShowRateUs();
    // These must hold first: with no popup open, the queue would be free at the end for the wrong
    // reason.
    ASSERT_NE(popUps.Instance(), nullptr);
    ASSERT_TRUE(popUps.Instance()->gameObject().activeSelf());
    ASSERT_TRUE(queue.IsShowingPopup());
    // Takes the popup away without Hide(), so the queue's hidden callback is not reached in the
    // usual way. The steps below let the destruction go through.
    engine::Destroy(&menu);
    Step(2);
    EXPECT_FALSE(queue.IsShowingPopup());
    int shown = 0;
    queue.Enqueue(game::PopupPriority::Normal, [&](game::PopupQueueService::HiddenCallback) { ++shown; });
    // A free queue runs the show callback inside Enqueue, so no Step() is needed; a blocked one
    // would leave the count at 0.
    EXPECT_EQ(shown, 1);
}

}  // namespace
