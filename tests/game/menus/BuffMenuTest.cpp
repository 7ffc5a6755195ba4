/*
 * Builds a buff menu in code with three cards and an info panel, then drives it by clicks, a
 * hand-moved clock and stepped frames. Each fixture test starts with the first card selected;
 * clicks pass through the panel to BuffProgress or to the advertisement service, and the checks
 * read back buttons, texts and saved progress. Progress, tutorial stage and platform settings are
 * reached through global accessors, so they are set before the code that relies on them runs. The
 * last test needs no scene and checks the time format alone.
 */
#include "game/menus/BuffMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdsSdk.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/ADService.h"
#include "game/events/EventRecords.h"
#include "game/events/IDisposable.h"
#include "game/events/MetaEvents.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/IBuffSave.h"
#include "game/progress/TutorialGlobal.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using game::BuffConfig;
using game::BuffId;

// Makes one catalogue entry. The asset name doubles as the key under which progress records that
// the unlock was seen, and stars defaults to 0, meaning open from the start.
std::shared_ptr<BuffConfig> Buff(const std::string& name, BuffId id, BuffConfig::BuffGetType how,
                                 int stars = 0) {
    auto b = std::make_shared<BuffConfig>();
    b->SetAssetName(name);
    b->id = id;
    b->gimeType = how;
    b->starsRequiredToUnlock = stars;
    // The fraction makes two roundings visible: the panel's duration drops it (300 s, "05:00"),
    // while activation ends the buff 301 s after the click, so the countdown starts at "05:01".
    b->durationSeconds = 300.9f;
    return b;
}

class BuffMenuTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        catalog = std::make_shared<game::BuffCatalog>();
        // The order matters: cards[i] shows entry i, so index 0 is free, 1 is got by an
        // advertisement and 2 is locked until 10 stars.
        catalog->buffs = {Buff("Outline", BuffId::EnemyOutline, BuffConfig::BuffGetType::Free),
                          Buff("Ammo", BuffId::AmmoBoost, BuffConfig::BuffGetType::ADS),
                          Buff("Damage", BuffId::WeaponDamageBoost, BuffConfig::BuffGetType::ADS, 10)};
        game::TutorialGlobal::SetTempTutorialStage(24);
        engine::GameObject& root = engine::GameObject::Create("Buffs");
        // The root stays inactive while the fields are filled, so the menu is switched on with its
        // catalogue, panel and cards already in place.
        root.SetActive(false);
        auto button = [&](const char* name) {
            return &engine::GameObject::Create(name, &root.transform()).AddComponent<engine::Button>();
        };
        engine::GameObject& infoGo = engine::GameObject::Create("Info", &root.transform());
        info = &infoGo.AddComponent<game::BuffInfoPanelUI>();
        info->activateAdsButton = button("Ads");
        info->activateFreeButton = button("Free");
        info->blockedButton = button("Blocked");
        info->unactiveButton = button("Off");
        info->durationText =
            &engine::GameObject::Create("Duration", &root.transform()).AddComponent<engine::Text>();
        info->remainingTimeText =
            &engine::GameObject::Create("Left", &root.transform()).AddComponent<engine::Text>();
        info->adNoticeText =
            &engine::GameObject::Create("AdNotice", &root.transform()).AddComponent<engine::Text>();
        // The popup is described by a recipe instead of being built here. The tests get it from
        // BlockedPopup() after the blocked button was clicked.
        info->blockedPopupTemplate = engine::ObjectTemplate("Popup", [](engine::GameObject& go) {
            engine::RectTransform::Ensure(go);
            go.AddComponent<game::BuffBlockedPopup>().descriptionText = &go.AddComponent<engine::Text>();
        });
        menu = &root.AddComponent<game::BuffMenuController>();
        menu->catalog = catalog;
        menu->infoPanel = info;
        // One card for each catalogue entry. The raw pointers in cards let tests reach a card by
        // index; menu->cards holds the references the menu itself uses.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& go = engine::GameObject::Create("Card", &root.transform());
            go.AddComponent<engine::Button>();
            auto& card = go.AddComponent<game::BuffCardUI>();
            card.blockedFade = &engine::GameObject::Create("Fade", &go.transform());
            card.activeImage = &engine::GameObject::Create("Active", &go.transform());
            card.newUnlockMarker = &engine::GameObject::Create("New", &go.transform());
            cards.push_back(&card);
            menu->cards.emplace_back(&card);
        }
        root.SetActive(true);
        Step();
    }
    // Reads the button's own flag, not that of its parents, so the answer is the panel's decision
    // about this button.
    bool Shown(const engine::Ref<engine::Button>& b) const { return b->gameObject().activeSelf(); }

    std::shared_ptr<game::BuffCatalog> catalog;
    // These point into the scene and own nothing; they are valid only while the scene built in
    // SetUp exists.
    game::BuffInfoPanelUI* info = nullptr;
    game::BuffMenuController* menu = nullptr;
    std::vector<game::BuffCardUI*> cards;
};

TEST_F(BuffMenuTest, OpeningSelectsTheDefaultCardAndOffersTheWayItsBuffIsGot) {
    EXPECT_EQ(info->ShownBuff(), catalog->GetBuff(0));
    // Selecting an open buff counts as seeing its unlock. Nobody has selected card 1 yet, so its
    // marker is still lit below.
    EXPECT_TRUE(game::PlayerProgress::Instance().WasItemUnlockAcknowledged("Outline"));
    EXPECT_TRUE(Shown(info->activateFreeButton));
    EXPECT_FALSE(Shown(info->activateAdsButton));
    EXPECT_EQ(info->durationText->text, "05:00");  // 300.9 s, the fraction dropped
    EXPECT_TRUE(cards[1]->newUnlockMarker->activeSelf());
    EXPECT_TRUE(cards[2]->blockedFade->activeSelf());

    // With the field cleared, the click has to arrive through the Button component on the card's
    // own object.
    cards[2]->selectButton = nullptr;
    cards[2]->gameObject().GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(Shown(info->blockedButton));
    EXPECT_FALSE(Shown(info->activateFreeButton));
    EXPECT_FALSE(Shown(info->activateAdsButton));
    info->blockedButton->Click();
    // The second click comes when the popup has already been asked for; it must still be there
    // with the right text.
    info->blockedButton->Click();
    ASSERT_NE(info->BlockedPopup(), nullptr);
    EXPECT_EQ(info->BlockedPopup()->descriptionText->text, "Зірок зібрано: 0 з 10.\nЩе потрібно: 10.");
    // Looking at it while locked is not seeing its unlock: once the stars come, its dot shows.
    EXPECT_FALSE(game::PlayerProgress::Instance().WasItemUnlockAcknowledged("Damage"));
    // Exactly the required number: 10 of 10 stars is enough to unlock.
    game::PlayerProgress::Instance().AddBonusStars(10);
    // Switching the menu off and on is what makes the cards take up the new star total here.
    menu->gameObject().SetActive(false);
    menu->gameObject().SetActive(true);
    EXPECT_FALSE(cards[2]->blockedFade->activeSelf());
    EXPECT_TRUE(cards[2]->newUnlockMarker->activeSelf());
}

TEST_F(BuffMenuTest, AFreeBuffRunsCountsDownAndSwitchesOffOnce) {
    // Any other buff's event adds 100, so a wrong id cannot be mistaken for the single expected
    // one.
    int offs = 0;
    auto sub = game::MetaEvents::Subscribe<game::BuffDeActivatedEvent>(
        [&](const game::BuffDeActivatedEvent& e) { offs += e.Id == BuffId::EnemyOutline ? 1 : 100; });
    info->activateFreeButton->Click();
    EXPECT_TRUE(game::BuffProgress::IsActive(BuffId::EnemyOutline));
    EXPECT_EQ(game::BuffProgress::Instance().GetExpiryUnixSeconds(BuffId::EnemyOutline), kNow + 301);
    Step();
    EXPECT_TRUE(Shown(info->unactiveButton));
    EXPECT_EQ(info->remainingTimeText->text, "05:01");
    EXPECT_TRUE(cards[0]->activeImage->activeSelf());
    // 301 s less 61 s leaves 240 s, shown as "04:00" once a frame has run.
    now += 61;
    Step();
    EXPECT_EQ(info->remainingTimeText->text, "04:00");
    info->activateFreeButton->Click();  // running: nothing
    // A restart would have moved the end to kNow + 362, that is 61 + 301.
    EXPECT_EQ(game::BuffProgress::Instance().GetExpiryUnixSeconds(BuffId::EnemyOutline), kNow + 301);

    info->unactiveButton->Click();
    EXPECT_EQ(offs, 1);
    // Switching off moves the end to the present moment, which leaves no time remaining. The
    // panel's buttons change within the click, whereas the card's image is checked after a further
    // frame.
    EXPECT_EQ(game::BuffProgress::Instance().GetExpiryUnixSeconds(BuffId::EnemyOutline), now);
    EXPECT_FALSE(Shown(info->unactiveButton));
    EXPECT_FALSE(info->remainingTimeText->gameObject().activeSelf());
    Step();
    EXPECT_FALSE(cards[0]->activeImage->activeSelf());
    // The handler refers to the local offs, so it has to be removed before this function returns.
    sub->Dispose();
}

TEST_F(BuffMenuTest, AnAdvertisementWatchedToTheEndActivatesItsOwnBuffEvenAfterAnotherCardIsSelected) {
    // The settings are written before Init, and the order is the same wherever a test changes the
    // advertisement mode.
    engine::platform::PlatformSettings::Current().rewardedAds = "complete";
    engine::platform::PlatformSettings::Current().rewardedAdSeconds = 0.2;
    game::ADService::Init(nullptr);
    menu->Select(cards[1]);
    ASSERT_TRUE(Shown(info->activateAdsButton));
    info->activateAdsButton->Click();
    menu->Select(cards[0]);  // the completion comes while another buff is shown
    // At 60 frames a second this is half a second, comfortably longer than the 0.2 s
    // advertisement.
    Step(30);
    EXPECT_TRUE(game::BuffProgress::IsActive(BuffId::AmmoBoost));
    EXPECT_FALSE(game::BuffProgress::IsActive(BuffId::EnemyOutline));
    EXPECT_TRUE(cards[1]->activeImage->activeSelf());
    EXPECT_FALSE(cards[0]->activeImage->activeSelf());
    EXPECT_FALSE(Shown(info->unactiveButton));  // the panel still shows the idle Outline
}

TEST_F(BuffMenuTest, AClosedOrFailedAdvertisementActivatesNothingAndThePanelSaysWhy) {
    EXPECT_FALSE(info->adNoticeText->gameObject().activeSelf());
    // Closing early and failing share one notice, since both end without a reward; having no
    // advertisement to show has its own.
    const struct {
        const char* mode;
        const char* notice;
    } cases[] = {{"close", game::BuffInfoPanelUI::kNoRewardText},
                 {"fail", game::BuffInfoPanelUI::kNoRewardText},
                 {"none", game::BuffInfoPanelUI::kNoAdText}};
    for (const auto& [mode, notice] : cases) {
        engine::platform::PlatformSettings::Current().rewardedAds = mode;
        engine::platform::PlatformSettings::Current().rewardedAdSeconds = 0.2;
        game::ADService::Init(nullptr);
        menu->Select(cards[1]);
        info->activateAdsButton->Click();
        // Only the "close" case needs a hand: the advertisement must be on screen before the user
        // can close it.
        if (std::string(mode) == "close" && game::ADService::Manager()->IsShowing())
            game::ADService::Manager()->CloseByUser();
        Step(30);
        EXPECT_FALSE(game::BuffProgress::IsActive(BuffId::AmmoBoost)) << mode;
        // The button must be usable again after a failure, or the player could not try a second
        // time.
        EXPECT_TRUE(info->activateAdsButton->interactable) << mode;
        EXPECT_TRUE(info->adNoticeText->gameObject().activeSelf()) << mode;
        EXPECT_EQ(info->adNoticeText->text, notice) << mode;
        // Runs for the notice's whole display time, converted to frames, plus half a second of
        // margin.
        Step(static_cast<int>(game::BuffInfoPanelUI::adNoticeSeconds * 60.0) + 30);
        EXPECT_FALSE(info->adNoticeText->gameObject().activeSelf()) << mode << ": the line goes again";
    }
    // A watched one says nothing.
    engine::platform::PlatformSettings::Current().rewardedAds = "complete";
    game::ADService::Init(nullptr);
    info->activateAdsButton->Click();
    Step(30);
    EXPECT_TRUE(game::BuffProgress::IsActive(BuffId::AmmoBoost));
    EXPECT_FALSE(info->adNoticeText->gameObject().activeSelf());
}

TEST(BuffTime, MinutesAndSecondsWithoutHours) {
    // Negative time is shown as zero, and minutes run past 59 instead of turning into hours: 7265
    // s is 121 * 60 + 5, so "121:05".
    const struct {
        std::int64_t seconds;
        const char* shown;
    } cases[] = {{-5, "00:00"},   {59, "00:59"},   {300, "05:00"},
                 {3599, "59:59"}, {3600, "60:00"}, {7265, "121:05"}};
    for (const auto& c : cases) EXPECT_EQ(game::BuffInfoPanelUI::FormatTime(c.seconds), c.shown) << c.seconds;
}

}  // namespace
