/*
 * Runs a tab switcher and a stars-locked popup frame by frame and checks which panels show, which
 * button has the focus and how the animations move. The switcher fixture builds five panels and
 * open buttons under an inactive root, so a test can finish its setup before SetActive(true) wires
 * them. The popup fixture wakes its popup once, then hides it, so each test shows it from a known
 * rest pose. Step() advances the frames at 60 per second, and the animation checks count on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuSwitcher.h"
#include "game/menus/StarsLockedPopup.h"
#include "game/ui/MenuPanelSlideTransition.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Vec2;

class MenuSwitcherTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& root = engine::GameObject::Create("Menu");
        root.SetActive(false);  // wired when it is enabled, like a scene that finished building
        switcher = &root.AddComponent<game::MenuSwitcher>();
        // The slots are assigned by index, so the switcher must already hold at least five tabs
        // when it is added. A test that wants more has to push_back, as the eight-tab one does.
        for (int i = 0; i < 5; ++i) {
            panels.push_back(&engine::GameObject::Create("Panel" + std::to_string(i)));
            buttons.push_back(
                &engine::GameObject::Create("Open" + std::to_string(i)).AddComponent<engine::Button>());
            switcher->tabs[static_cast<std::size_t>(i)] = {panels.back(), nullptr, buttons.back()};
        }
        // Every raise is recorded in order, repeats included, so a test can tell a refused switch
        // from one that was applied again.
        switcher->ActiveMenuChanged += [this](int index) { raised.push_back(index); };
    }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* p : panels) out.push_back(p->activeSelf());
        return out;
    }
    game::MenuSwitcher* switcher = nullptr;
    std::vector<engine::GameObject*> panels;
    std::vector<engine::Button*> buttons;
    std::vector<int> raised;
};

TEST_F(MenuSwitcherTest, StartsOnTheDefaultTabAndOpenButtonsSwitchUntilDisabled) {
    // The default must be set before the root is enabled, since the first Step() after that opens
    // it. Until then the index is -1, meaning no tab.
    switcher->defaultOpenButton = buttons[2];
    EXPECT_EQ(switcher->CurrentIndex(), -1);
    switcher->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(switcher->CurrentIndex(), 2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false, false}));

    buttons[4]->Click();
    EXPECT_EQ(switcher->CurrentIndex(), 4);
    EXPECT_EQ(switcher->PreviousIndex(), 2);
    buttons[4]->Click();  // the current tab again: re-applied and raised, the history kept
    EXPECT_EQ(switcher->PreviousIndex(), 2);
    // Three raises: the default tab 2, the click on 4 and the second click on 4. The default
    // selection therefore reaches listeners just as a click does.
    EXPECT_EQ(raised, (std::vector<int>{2, 4, 4}));

    switcher->gameObject().SetActive(false);
    // The button itself is still active, so the index staying at 4 shows that disabling the
    // switcher removed its click handlers.
    buttons[0]->Click();
    EXPECT_EQ(switcher->CurrentIndex(), 4);
    switcher->gameObject().SetActive(true);  // wired again
    buttons[0]->Click();
    EXPECT_EQ(switcher->CurrentIndex(), 0);
}

// However many tabs there are, each open button opens its own, and disabling unwires every one.
TEST_F(MenuSwitcherTest, EveryTabsOpenButtonIsWiredWhateverTheirNumber) {
    for (int i = 5; i < 8; ++i) {
        panels.push_back(&engine::GameObject::Create("Panel" + std::to_string(i)));
        buttons.push_back(
            &engine::GameObject::Create("Open" + std::to_string(i)).AddComponent<engine::Button>());
        switcher->tabs.push_back({panels.back(), nullptr, buttons.back()});
    }
    // No Step() follows, so the wiring has to be complete when SetActive returns.
    switcher->gameObject().SetActive(true);
    // The added tabs come first, so wiring that stopped at five would fail at once. Ending on 5
    // leaves the later click on 7 with a visible effect if its handler were still attached.
    for (int i : {7, 6, 0, 5}) {
        buttons[static_cast<std::size_t>(i)]->Click();
        EXPECT_EQ(switcher->CurrentIndex(), i);
    }
    switcher->gameObject().SetActive(false);
    buttons[7]->Click();
    EXPECT_EQ(switcher->CurrentIndex(), 5);
}

TEST_F(MenuSwitcherTest, AnOutOfRangeTabIsRefusedWithAWarningAndChangesNothing) {
    switcher->gameObject().SetActive(true);
    switcher->ShowMenu(1);
    const auto before = Shown();
    // This asks for index 5, one past the last of the five tabs, and the next call tests the lower
    // side with -1. Both must be refused before any panel or the current index is touched, so that
    // raised holds just the valid switch to 1.
    switcher->ShowMenu5();
    switcher->ShowMenu(-1);
    EXPECT_TRUE(log.Contains("MenuSwitcher: індекс 5 поза діапазоном [0, 4]."));
    EXPECT_TRUE(log.Contains("MenuSwitcher: індекс -1 поза діапазоном [0, 4]."));
    EXPECT_EQ(switcher->CurrentIndex(), 1);
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(raised, (std::vector<int>{1}));
}

TEST_F(MenuSwitcherTest, TheFirstShowIsInstantAndLaterOnesSlide) {
    auto& slide = panels[1]->AddComponent<game::MenuPanelSlideTransition>();
    // Hidden first, so that the active panel seen below is the work of ShowMenu(1).
    panels[1]->SetActive(false);
    switcher->gameObject().SetActive(true);
    switcher->ShowMenu(1);
    EXPECT_TRUE(panels[1]->activeSelf());
    // Checked without a Step(): the first show has nothing to slide from, so the panel is already
    // at rest.
    EXPECT_EQ(slide.state(), game::MenuPanelSlideTransition::State::Idle);
    switcher->ShowMenu(0);
    EXPECT_EQ(slide.state(), game::MenuPanelSlideTransition::State::Hiding);
    // Half a second lets the slide end. The panel is deactivated at that point and not when the
    // hide begins, or the slide would not be seen.
    Step(30);
    EXPECT_FALSE(panels[1]->activeSelf());
}

TEST_F(MenuSwitcherTest, TheDefaultButtonTakesTheFocusOnStartWhenItCanBePressed) {
    switcher->defaultOpenButton = buttons[2];
    switcher->gameObject().SetActive(true);
    Step();
    EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), &buttons[2]->gameObject());
}

TEST_F(MenuSwitcherTest, AnInactiveOrDisabledDefaultButtonIsNotFocused) {
    // Each case turns off exactly one of the three conditions for focus, so a missing check on any
    // of them fails its own round.
    struct Case {
        bool active;
        bool interactable;
        bool applyOnStart;
    };
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.active << c.interactable << c.applyOnStart);
        // The selection is static and outlives a round, so it is cleared to keep one case from
        // deciding the next.
        engine::EventSystem::SetSelectedGameObject(nullptr);
        engine::GameObject& root = engine::GameObject::Create("Menu");
        root.SetActive(false);
        auto& menu = root.AddComponent<game::MenuSwitcher>();
        auto& button = engine::GameObject::Create("Open").AddComponent<engine::Button>();
        menu.tabs[0] = {&engine::GameObject::Create("Panel"), nullptr, &button};
        menu.defaultOpenButton = &button;
        menu.applyDefaultSelectionOnStart = c.applyOnStart;
        button.gameObject().SetActive(c.active);
        button.interactable = c.interactable;
        root.SetActive(true);
        Step();
        // Withholding the focus does not withhold the tab: an inactive or non-interactable default
        // button still opens tab 0. With applyDefaultSelectionOnStart off, nothing opens and the
        // index stays -1.
        EXPECT_EQ(menu.CurrentIndex(), c.applyOnStart ? 0 : -1);
        EXPECT_EQ(engine::EventSystem::currentSelectedGameObject(), nullptr);
    }
}

// ---- stars-locked popups ----

class StarsLockedPopupTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& go = engine::GameObject::Create("Popup");
        auto& rect = engine::RectTransform::Ensure(go);
        // A rest position away from the origin lets the tests tell a return to rest from a reset
        // to zero.
        rect.SetAnchoredPosition(Vec2(10.f, 20.f));
        popup = &go.AddComponent<game::LockedLevelBlockedPopup>();
        popup->titleText = &engine::GameObject::Create("Title", &go.transform()).AddComponent<engine::Text>();
        popup->descriptionText =
            &engine::GameObject::Create("Desc", &go.transform()).AddComponent<engine::Text>();
        // The popup has to wake while active before the group is fetched below, because the
        // CanvasGroup is created at that moment.
        Step();
        go.SetActive(false);
        group = go.GetComponent<engine::CanvasGroup>();
    }
    engine::RectTransform& Rect() const { return *popup->gameObject().GetComponent<engine::RectTransform>(); }
    game::LockedLevelBlockedPopup* popup = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(StarsLockedPopupTest, PopsInToFullSizeWithoutOvershootAndNamesWhatIsMissing) {
    ASSERT_NE(group, nullptr);  // made on wake when none is given
    game::LockedLevelUnlockDetails details;
    details.PlayerValue = 3;
    details.Missing = 2;
    popup->Show(details, "Rotor Wash");
    EXPECT_EQ(popup->titleText->text, "Mission: Rotor Wash");
    EXPECT_EQ(popup->descriptionText->text, "You have: 3.\nYou need: 2 more.");
    // Show() leaves the popup transparent and deaf to taps. It takes taps again once it has popped
    // in.
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(group->blocksRaycasts);
    float largest = 0.f;
    for (int frame = 0; frame < 9; ++frame) {  // 0.15 s
        Step();
        // The scale is sampled on every frame, because an overshoot in the middle would be gone by
        // the last one.
        largest = std::max(largest, popup->transform().localScale().x);
    }
    EXPECT_NEAR(group->alpha, 1.f, 1e-4f);
    EXPECT_NEAR(popup->transform().localScale().x, 1.f, 1e-4f);
    EXPECT_LE(largest, 1.f + 1e-5f);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(StarsLockedPopupTest, ClosingFallsAwayAndEndsHiddenAtItsRestPose) {
    // A zero-length pop-in makes the popup opaque at once. Hide() on a transparent popup skips the
    // fall, so this is needed for there to be a fall to watch.
    popup->EnableUI(0.f);
    popup->Hide();
    Step(16);  // 0.27 s: about half way, b = t^2 = 0.24
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_GT(Rect().anchoredPosition().x, 10.f);
    EXPECT_LT(Rect().anchoredPosition().y, 20.f - 60.f);
    EXPECT_LT(group->alpha, 1.f);
    // Together with the 16 frames above this makes 0.6 s. With t near 0.49 at 0.27 s, the fall
    // lasts about 0.55 s, so it is over by now.
    Step(20);
    EXPECT_FALSE(popup->gameObject().activeSelf());
    // The pose goes back to rest as the popup hides, while the opacity stays at 0.
    EXPECT_FLOAT_EQ(Rect().anchoredPosition().x, 10.f);
    EXPECT_FLOAT_EQ(Rect().anchoredPosition().y, 20.f);
    EXPECT_FLOAT_EQ(popup->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

// Another locked mission tapped while the last popup still falls away: the new one stands at the rest pose,
// and so does every later one.
TEST_F(StarsLockedPopupTest, AShowDuringTheFallStartsFromTheRestPose) {
    game::LockedLevelUnlockDetails details;
    // The second round catches a popup that took its shifted pose for the rest pose in the first
    // one.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        popup->EnableUI(0.f);
        popup->Hide();
        Step(16);  // falling, tilted and shifted
        popup->Show(details, "Next");
        // Longer than a whole fall, so a fall that Show() had failed to cancel would have moved or
        // hidden the popup by now.
        Step(40);
        EXPECT_FLOAT_EQ(Rect().anchoredPosition().x, 10.f);
        EXPECT_FLOAT_EQ(Rect().anchoredPosition().y, 20.f);
        const float tilt = engine::math::EulerAngles(popup->transform().localRotation()).z;  // 0..360
        // A tiny negative tilt reads as almost a full turn: 359.9995 becomes min(359.9995, 0.0005)
        // = 0.0005 and passes.
        EXPECT_NEAR(std::min(tilt, 360.f - tilt), 0.f, 1e-3f);
    }
}

TEST_F(StarsLockedPopupTest, HidingAPopupThatIsAlreadyTransparentIsImmediate) {
    popup->EnableUI(1.f);  // opacity 0 at the start of the pop-in
    popup->Hide();
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST(StarsLockedPopupCurve, EaseOutBackIsCutAtOne) {
    EXPECT_FLOAT_EQ(game::StarsLockedPopup::PopInCurve(0.f), 0.f);
    // The usual ease-out-back curve first reaches 1 at t = 1 - 1.70158 / 2.70158, about 0.37, and
    // peaks near 1.1 at t = 0.58. The samples sit on the crossing, on the peak and at the end, so
    // without the cut the peak would fail.
    EXPECT_NEAR(game::StarsLockedPopup::PopInCurve(0.37f), 1.f, 2e-3f);
    EXPECT_FLOAT_EQ(game::StarsLockedPopup::PopInCurve(0.58f), 1.f);
    EXPECT_FLOAT_EQ(game::StarsLockedPopup::PopInCurve(1.f), 1.f);
}

}  // namespace
