/*
 * Drives a menu panel through shows and hides in fixed frames and checks the pose of its elements,
 * its state, whether it is active and when its hide callbacks run. Each test builds an inactive
 * panel under the fixture's canvas, puts elements below it and only then wakes it, because the
 * panel collects its elements on waking. After that, EnableUI and DisableUI start or cut short a
 * transition and Step moves time on. Screen size and time scale are global state, which the
 * fixture sets back after each test.
 */
#include "game/ui/MenuPanelSlideTransition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UiSlideElement.h"
#include "tests/support/EngineFixture.h"

using engine::Vec2;
using game::MenuPanelSlideTransition;
using game::SlideDirection;
using game::UiSlideElement;

namespace {

// One frame in seconds. Binary floating point cannot hold 0.025 exactly, so a sum of frames may
// land just short of a limit. Checks that a transition has ended therefore go at least one frame
// past it, for example 9 frames (0.225 s) for a 0.2 s hide.
constexpr double kDt = 0.025;

class MenuPanelSlideTransitionTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The canvas has no scaler, so the automatic slide distances can be worked out straight
        // from these numbers.
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject& c = engine::GameObject::Create("Canvas");
        engine::RectTransform::Ensure(c);
        canvas = &c.AddComponent<engine::Canvas>();
    }
    // The resets sit here and not at the end of a test because a failed ASSERT leaves the test
    // body early, and a time scale of 0 would then carry over into the next test.
    void TearDown() override {
        engine::Time::SetTimeScale(1.f);
        engine::Screen::SetSize(1280, 720);
        EngineTest::TearDown();
    }

    // Elements must exist before the panel wakes so that it collects them: build the panel object inactive.
    engine::GameObject& MakePanelObject(engine::Transform* parent = nullptr) {
        engine::GameObject& go = engine::GameObject::Create("Panel", parent ? parent : &canvas->transform());
        engine::RectTransform::Ensure(go).Stretch();
        go.SetActive(false);
        return go;
    }
    // Call this before Finish, while the panel is still inactive. The rest position is the shown
    // pose; the hidden pose is rest plus the slide offset, so with the defaults an element resting
    // at x = 40 hides at x = 540.
    static UiSlideElement& AddElement(engine::GameObject& panel, const std::string& name, Vec2 rest,
                                      float delay, SlideDirection direction = SlideDirection::Right,
                                      float distance = 500.f) {
        engine::GameObject& go = engine::GameObject::Create(name, &panel.transform());
        auto& rt = engine::RectTransform::Ensure(go);
        rt.SetSizeDelta(Vec2(200.f, 100.f));
        rt.SetAnchoredPosition(rest);
        auto& e = go.AddComponent<UiSlideElement>();
        e.direction = direction;
        e.distance = distance;
        e.startDelaySeconds = delay;
        return e;
    }
    // Call this last, once per panel: elements added afterwards would miss the collecting. The
    // CanvasGroup goes on first, so it is already there when the transition wakes.
    static MenuPanelSlideTransition& Finish(engine::GameObject& panel) {
        panel.AddComponent<engine::CanvasGroup>();
        auto& t = panel.AddComponent<MenuPanelSlideTransition>();
        panel.SetActive(true);  // wakes now and collects
        return t;
    }
    static float X(UiSlideElement& e) {
        return e.GetComponent<engine::RectTransform>()->anchoredPosition().x;
    }

    // Set in SetUp for each test; MakePanelObject uses it as the default parent.
    engine::Canvas* canvas = nullptr;
};

}  // namespace

// A show lasts as long as the largest delay plus one slide: 0.3 + 0.25 = 0.55 s. Input stays off
// until the last element has arrived, even though A is at rest after 0.25 s.
TEST_F(MenuPanelSlideTransitionTest, ShowRunsEachElementAfterItsDelayInRealTime) {
    engine::GameObject& go = MakePanelObject();
    auto& a = AddElement(go, "A", Vec2(0.f), 0.f);
    auto& b = AddElement(go, "B", Vec2(0.f), 0.1f);
    auto& c = AddElement(go, "C", Vec2(0.f), 0.3f);
    auto& panel = Finish(go);
    auto* group = go.GetComponent<engine::CanvasGroup>();
    ASSERT_EQ(panel.elements.size(), 3u);
    EXPECT_FLOAT_EQ(panel.MaxDelay(), 0.3f);

    engine::Time::SetTimeScale(0.f);  // paused: the panel still animates
    panel.EnableUI(0.25f);
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Showing);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    for (UiSlideElement* e : {&a, &b, &c}) EXPECT_FLOAT_EQ(X(*e), 500.f);  // a show begins hidden

    // A ended at 0.25 s, B is 0.175 s into its 0.25 s slide, and C starts only at 0.3 s.
    Step(11, kDt);  // 0.275 s
    EXPECT_FLOAT_EQ(X(a), 0.f);
    EXPECT_GT(X(b), 0.f);
    EXPECT_LT(X(b), 500.f);
    EXPECT_FLOAT_EQ(X(c), 500.f);  // not yet moving
    Step(2, kDt);                  // 0.325 s
    EXPECT_LT(X(c), 500.f);
    Step(8, kDt);  // 0.525 s
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Showing);
    EXPECT_FALSE(group->interactable);
    Step(2, kDt);  // 0.575 s: past 0.55
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Idle);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    for (UiSlideElement* e : {&a, &b, &c}) EXPECT_FLOAT_EQ(X(*e), 0.f);
}

TEST_F(MenuPanelSlideTransitionTest, AHideDuringAShowSnapsToShownThenSlidesOut) {
    engine::GameObject& go = MakePanelObject();
    auto& a = AddElement(go, "A", Vec2(40.f, 0.f), 0.f);
    auto& panel = Finish(go);
    panel.EnableUI(0.2f);
    // 4 frames are 0.1 s of the 0.2 s show.
    Step(4, kDt);  // half way
    ASSERT_GT(X(a), 40.f);
    ASSERT_LT(X(a), 540.f);

    panel.DisableUI(0.2f);
    EXPECT_FLOAT_EQ(X(a), 40.f);  // the hide starts from the shown pose, whatever the pose was
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Hiding);
    Step(4, kDt);
    // Rest 40 plus half of the 500 distance; at half time the easing is at one half.
    EXPECT_NEAR(X(a), 290.f, 1e-3f);  // eased half-way
    Step(5, kDt);
    EXPECT_FALSE(go.activeSelf());
    EXPECT_FLOAT_EQ(X(a), 540.f);

    panel.EnableUI(0.2f);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_FLOAT_EQ(X(a), 540.f);
    // A zero duration ends the running show at once, with no frame in between.
    panel.EnableUI(0.f);
    EXPECT_FLOAT_EQ(X(a), 40.f);
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Idle);
}

TEST_F(MenuPanelSlideTransitionTest, HideCallbacksRunOnceAndOnlyForTheHideThatEnds) {
    engine::GameObject& go = MakePanelObject();
    AddElement(go, "A", Vec2(0.f), 0.f);
    auto& panel = Finish(go);
    std::vector<std::string> calls;

    // The callback records whether the panel is still active when it runs: an immediate hide calls
    // it first and deactivates the panel afterwards.
    panel.DisableUI(0.f, [&] { calls.push_back(go.activeSelf() ? "zero:active" : "zero:inactive"); });
    EXPECT_FALSE(go.activeSelf());
    panel.DisableUI(0.25f, [&] { calls.push_back("inactive"); });  // already hidden: at once

    panel.EnableUI(0.f);
    panel.DisableUI(0.25f, [&] { calls.push_back("cancelled"); });
    Step(3, kDt);
    panel.EnableUI(0.25f);  // drops the hide's callback
    // 0.5 s, long enough for the dropped 0.25 s hide to have shown itself by a late call or a
    // deactivated panel.
    Step(20, kDt);
    EXPECT_TRUE(go.activeSelf());

    panel.DisableUI(0.25f, [&] { calls.push_back("animated"); });
    // 9 frames are 0.225 s, still inside the hide; two more make 0.275 s and end it.
    Step(9, kDt);
    EXPECT_TRUE(go.activeSelf());
    Step(2, kDt);
    EXPECT_FALSE(go.activeSelf());

    // Disabled from outside mid-hide: the callback is dropped.
    panel.EnableUI(0.f);
    panel.DisableUI(0.25f, [&] { calls.push_back("dropped"); });
    go.SetActive(false);
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Idle);
    // Waking the panel again must not revive the interrupted hide or its callback.
    go.SetActive(true);
    Step(20, kDt);

    EXPECT_EQ(calls, (std::vector<std::string>{"zero:active", "inactive", "animated"}));
}

// The end of a hide must not deactivate the panel once its callback has started a new show. The 10
// frames (0.25 s) cover the 0.1 s hide and the 0.1 s show after it.
TEST_F(MenuPanelSlideTransitionTest, ACallbackThatShowsThePanelAgainKeepsItShown) {
    engine::GameObject& go = MakePanelObject();
    AddElement(go, "A", Vec2(0.f), 0.f);
    auto& panel = Finish(go);
    panel.DisableUI(0.1f, [&] { panel.EnableUI(0.1f); });
    Step(10, kDt);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_EQ(panel.state(), MenuPanelSlideTransition::State::Idle);
}

// A distance of zero or less means automatic: 1080 + 200 = 1280 sideways and 1920 + 100 = 2020 up
// or down, enough to clear the canvas. A positive distance such as 30 is used as it stands.
TEST_F(MenuPanelSlideTransitionTest, AutomaticDistanceIsTheCanvasPlusTheElementSize) {
    // A 1080 x 1920 canvas (no scaler), elements 200 x 100.
    struct Case {
        SlideDirection direction;
        float distance;
        Vec2 offset;
    };
    const Case cases[] = {
        {SlideDirection::Left, 0.f, {-1280.f, 0.f}}, {SlideDirection::Right, -5.f, {1280.f, 0.f}},
        {SlideDirection::Up, 0.f, {0.f, 2020.f}},    {SlideDirection::Down, 0.f, {0.f, -2020.f}},
        {SlideDirection::Left, 30.f, {-30.f, 0.f}},
    };
    engine::GameObject& go = MakePanelObject();
    std::vector<UiSlideElement*> made;
    for (const Case& c : cases)
        made.push_back(&AddElement(go, "E", Vec2(5.f, 7.f), 0.f, c.direction, c.distance));
    auto& panel = Finish(go);
    panel.DisableUI(0.f);
    panel.EnableUI(1.f);  // every element at its hidden pose
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->HiddenOffset(), cases[i].offset);
        const Vec2 at = made[i]->GetComponent<engine::RectTransform>()->anchoredPosition();
        EXPECT_NEAR(at.x, 5.f + cases[i].offset.x, 1e-3f);
        EXPECT_NEAR(at.y, 7.f + cases[i].offset.y, 1e-3f);
    }
    engine::Screen::SetSize(1920, 1080);  // follows the screen
    // The offset is worked out when asked for, not kept from waking: 1920 + 200 = 2120.
    EXPECT_EQ(made[0]->HiddenOffset(), Vec2(-2120.f, 0.f));
}

TEST_F(MenuPanelSlideTransitionTest, ScalesAndFadesElementsThatAskForIt) {
    engine::GameObject& go = MakePanelObject();
    auto& e = AddElement(go, "A", Vec2(0.f), 0.f);
    e.slide = false;
    e.scale = true;
    e.fade = true;
    // This group belongs to the element and carries its fade; Finish gives the panel a separate
    // one for input.
    auto& group = e.gameObject().AddComponent<engine::CanvasGroup>();
    e.transform().SetLocalScale(engine::Vec3(2.f));
    auto& panel = Finish(go);
    panel.EnableUI(0.2f);
    // The hidden scale is 0.85 of the element's own scale, so 2 becomes 1.7, and half way it is 2
    // x 0.925 = 1.85.
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 2.f * 0.85f);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    EXPECT_FLOAT_EQ(X(e), 0.f);
    Step(4, kDt);
    EXPECT_NEAR(e.transform().localScale().x, 2.f * (0.85f + 0.15f * 0.5f), 1e-4f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
    Step(5, kDt);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 2.f);
    EXPECT_FLOAT_EQ(group.alpha, 1.f);
}

TEST_F(MenuPanelSlideTransitionTest, CollectsItsOwnElementsOnlyIncludingInactiveOnes) {
    engine::GameObject& go = MakePanelObject();
    auto& first = AddElement(go, "First", Vec2(0.f), 0.f);
    auto& hidden = AddElement(go, "Hidden", Vec2(0.f), 0.7f);
    hidden.gameObject().SetActive(false);
    engine::GameObject& nested = engine::GameObject::Create("Nested", &go.transform());
    engine::RectTransform::Ensure(nested);
    AddElement(nested, "Inner", Vec2(0.f), 2.f);
    // Its own transition makes Nested the owner of Inner, so the outer panel's search must stop
    // here. Group below has none, so Deep still counts as the outer panel's.
    nested.AddComponent<MenuPanelSlideTransition>();
    engine::GameObject& group = engine::GameObject::Create("Group", &go.transform());
    engine::RectTransform::Ensure(group);
    auto& deep = AddElement(group, "Deep", Vec2(0.f), 0.f);
    auto& panel = Finish(go);

    ASSERT_EQ(panel.elements.size(), 3u);
    EXPECT_EQ(panel.elements[0].Get(), &first);
    EXPECT_EQ(panel.elements[1].Get(), &hidden);
    EXPECT_EQ(panel.elements[2].Get(), &deep);
    EXPECT_FLOAT_EQ(panel.MaxDelay(), 0.7f);  // the nested panel's 2 s is not ours
}
