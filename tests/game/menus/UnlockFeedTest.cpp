/*
 * Checks how newly unlocked buffs are announced through the popup queue and how the tab's badge
 * and its pulse follow them. The fixture gives the player five stars and lists buffs costing 0, 2,
 * 4 and 50, so that two of them have something to announce. Enabling the console and stepping once
 * queues the first popup, and hiding a popup brings up the next. Being notified and being
 * acknowledged are separate states: the popups set the first, the badge waits for the second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/MissionConsole.h"
#include "game/menus/UnlockNotifications.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/TutorialGlobal.h"
#include "game/ui/PopupQueueService.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

// The asset name is the key for the stored flags and the log, while the display name is what the
// player reads. They differ here so that a mix-up of the two shows in the expected texts.
std::shared_ptr<game::BuffConfig> Buff(const std::string& name, int stars) {
    auto b = std::make_shared<game::BuffConfig>();
    b->SetAssetName(name);
    b->displayName = name + " shown";
    b->starsRequiredToUnlock = stars;
    return b;
}

// A console with only its buff feed, over a real popup queue.
class UnlockFeedTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        game::TutorialGlobal::SetTempTutorialStage(24);
        queue = &engine::GameObject::Create("Queue").AddComponent<game::PopupQueueService>();
        engine::GameObject& go = engine::GameObject::Create("Console");
        // Kept inactive until the list, the template and the stars are in place, because enabling
        // it starts the announcements.
        go.SetActive(false);
        console = &go.AddComponent<game::MissionConsoleUI>();
        // With 5 stars, "Cheap" (2) and "Dear" (4) are unlocked and "Far" (50) is not. "Free"
        // costs nothing, so it never counts as an unlock.
        console->buffsToNotifyOnUnlock = {Buff("Free", 0), Buff("Cheap", 2), Buff("Dear", 4),
                                          Buff("Far", 50)};
        console->buffUnlockedPopupTemplate = engine::ObjectTemplate("Popup", [](engine::GameObject& root) {
            engine::RectTransform::Ensure(root);
            auto& popup = root.AddComponent<game::BuffUnlockedPopup>();
            popup.descriptionText = &root.AddComponent<engine::Text>();
        });
        game::PlayerProgress::Instance().AddBonusStars(5);
    }
    // Returns the open announcement's text, or an empty string when no popup exists yet or it is
    // hidden. The null check is needed because a test may ask before the template has been used.
    std::string Shown() const {
        game::BuffUnlockedPopup* p = console->GetBuffUnlockedPopup();
        return p && p->gameObject().activeSelf() ? p->descriptionText->text : "";
    }
    game::PopupQueueService* queue = nullptr;
    game::MissionConsoleUI* console = nullptr;
};

TEST_F(UnlockFeedTest, EachUnlockedItemIsAnnouncedOnceInOrderByItsDisplayName) {
    console->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(Shown(), "Cheap shown is now available in your buffs.");
    // The flag is set while the popup is still open, not when it closes.
    EXPECT_TRUE(game::PlayerProgress::Instance().WasBuffUnlockNotified("Cheap"));
    console->ShowPendingBuffUnlockNotifications();  // again while it shows: nothing new
    console->GetBuffUnlockedPopup()->Hide();
    // No Step() in between: the hidden report reaches the queue inside Hide(), and the next
    // announcement opens in the same call.
    EXPECT_EQ(Shown(), "Dear shown is now available in your buffs.");
    console->GetBuffUnlockedPopup()->Hide();
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(game::PlayerProgress::Instance().WasBuffUnlockNotified("Free"));  // needs no stars
    EXPECT_EQ(log.Count("MissionConsole: announcing the unlock of Cheap"), 1);
    EXPECT_EQ(log.Count("MissionConsole: announcing the unlock of Dear"), 1);
}

TEST_F(UnlockFeedTest, AnAnnouncementWaitingBehindAnotherPopupIsRequestedOnce) {
    // Keeps the hidden callback of a foreign popup, which holds the queue busy until the test
    // calls it.
    game::PopupQueueService::HiddenCallback other;
    queue->Enqueue(game::PopupPriority::Normal,
                   [&](game::PopupQueueService::HiddenCallback hidden) { other = hidden; });
    console->gameObject().SetActive(true);
    Step();
    // "Cheap" is waiting in the queue and not yet shown. Repeated requests must recognise it as
    // pending, or it would be announced again after the first popup closes.
    console->ShowPendingBuffUnlockNotifications();
    console->ShowPendingBuffUnlockNotifications();
    other();  // the foreign popup closes
    EXPECT_EQ(Shown(), "Cheap shown is now available in your buffs.");
    console->GetBuffUnlockedPopup()->Hide();
    EXPECT_EQ(Shown(), "Dear shown is now available in your buffs.");
    console->GetBuffUnlockedPopup()->Hide();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(log.Count("MissionConsole: announcing the unlock of Cheap"), 1);
}

// A scene change takes the console and its open announcement: no hidden report ever comes, and the queue must
// not wait for one.
TEST_F(UnlockFeedTest, AnAnnouncementTakenByASceneChangeFreesTheQueue) {
    console->gameObject().SetActive(true);
    Step();
    ASSERT_EQ(Shown(), "Cheap shown is now available in your buffs.");
    engine::Destroy(&console->gameObject());
    Step(2);
    EXPECT_FALSE(queue->IsShowingPopup());
    int shown = 0;
    queue->Enqueue(game::PopupPriority::Normal, [&](game::PopupQueueService::HiddenCallback) { ++shown; });
    EXPECT_EQ(shown, 1);
}

TEST_F(UnlockFeedTest, TheBadgeStaysLitUntilEveryUnlockedItemIsLookedAt) {
    engine::GameObject& tab = engine::GameObject::Create("Tab");
    tab.SetActive(false);
    auto& badge = tab.AddComponent<game::BuffsNotifyController>();
    badge.notifyIndicator = &engine::GameObject::Create("Dot");
    // The badge watches the same list, so "Free" and "Far" are in it too; neither may keep it lit
    // once the other two are acknowledged.
    badge.buffsToWatch = console->buffsToNotifyOnUnlock;
    tab.SetActive(true);
    // Checked before any Step(): the badge takes its state as soon as it is enabled. The changes
    // below are given a frame to arrive.
    EXPECT_TRUE(badge.notifyIndicator->activeSelf());
    game::PlayerProgress::Instance().MarkItemUnlockAcknowledged("Cheap");
    Step();
    EXPECT_TRUE(badge.notifyIndicator->activeSelf());
    game::PlayerProgress::Instance().MarkItemUnlockAcknowledged("Dear");
    Step();
    EXPECT_FALSE(badge.notifyIndicator->activeSelf());
}

// Hidden mid-pulse and shown again, the badge starts from its first pose and rests there while hidden.
TEST_F(UnlockFeedTest, ABadgeShownAgainPulsesFromItsStart) {
    engine::GameObject& dot = engine::GameObject::Create("Dot");
    dot.SetActive(false);
    engine::GameObject& ring = engine::GameObject::Create("Ring");
    engine::RectTransform::Ensure(ring);
    ring.transform().SetParent(&dot.transform(), false);
    auto& image = ring.AddComponent<engine::Image>();
    auto& pulse = dot.AddComponent<game::NotifyIndicator>();
    pulse.pulseImage = &image;
    dot.SetActive(true);
    Step(30);  // about half a pulse in
    // Half way through, the scale is near 1 + 0.8 * 0.5 = 1.4 and the opacity near 0.5. The loose
    // bounds just prove that the pulse has left its first pose.
    ASSERT_GT(image.transform().localScale().x, 1.2f);
    ASSERT_LT(image.color.w, 0.7f);
    dot.SetActive(false);
    // Read straight after the deactivation, so the reset happens on disable and does not wait for
    // the next show.
    EXPECT_FLOAT_EQ(image.transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(image.color.w, 1.f);
    dot.SetActive(true);
    Step(1);
    // The share of the pulse that one frame covers. For a pulse of 1 s, t = 0.0167 gives an
    // opacity of 0.983 and a scale of about 1.0007; a pulse resumed from the middle would be far
    // from both.
    const float t = static_cast<float>(1.0 / 60.0) / pulse.pulseDurationSeconds;
    EXPECT_NEAR(image.color.w, 1.f - t, 1e-4f);
    EXPECT_NEAR(image.transform().localScale().x, 1.f + 0.8f * t * t * (3.f - 2.f * t), 1e-4f);
}

}  // namespace
