/*
 * Tests a canvas group fade that runs on unscaled time, so it keeps moving while the game is
 * paused. Tests build an object at a chosen alpha, start a show or a hide, and step frames of a
 * known length. Unlike a fade that steps inside its starting call, this one first moves on the
 * next frame, and it applies its end state in the same frame that reaches the target. Zero
 * durations and inactive parents take the end state at once.
 */
#include "game/ui/UiCanvasGroupFadeTarget.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/support/EngineFixture.h"

namespace {

class UiCanvasGroupFadeTargetTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        engine::Time::SetTimeScale(1.f);
        EngineTest::TearDown();
    }
    // Alpha is set before the fade component is added, so it starts from the requested value. Each
    // call builds a new object and points group at it, so earlier objects are no longer reachable
    // through the fixture.
    game::UiCanvasGroupFadeTarget& Make(float alpha, bool deactivate = false) {
        engine::GameObject& go = engine::GameObject::Create("Faded");
        group = &go.AddComponent<engine::CanvasGroup>();
        group->alpha = alpha;
        auto& fade = go.AddComponent<game::UiCanvasGroupFadeTarget>();
        fade.deactivateWhenFullyHidden = deactivate;
        return fade;
    }
    engine::CanvasGroup* group = nullptr;
};

}  // namespace

TEST_F(UiCanvasGroupFadeTargetTest, FadesOutInRealTimeWhileTheGameIsPaused) {
    for (const bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate);
        auto& fade = Make(1.f, deactivate);
        engine::Time::SetTimeScale(0.f);
        fade.DisableUI(0.3f);
        // Two steps are 0.2 s of 0.3 s, which leaves a third of the alpha although the time scale
        // is 0.
        Step(2, 0.1);
        EXPECT_NEAR(group->alpha, 1.f / 3.f, 1e-5f);
        EXPECT_TRUE(group->interactable);
        Step(1, 0.1);
        EXPECT_FLOAT_EQ(group->alpha, 0.f);
        EXPECT_FALSE(group->interactable);
        EXPECT_FALSE(group->blocksRaycasts);
        EXPECT_FALSE(fade.InTransition());
        // Deactivation is optional: with the flag off the object stays active, invisible and not
        // interactive.
        EXPECT_EQ(fade.gameObject().activeSelf(), !deactivate);
        engine::Time::SetTimeScale(1.f);
    }
}

TEST_F(UiCanvasGroupFadeTargetTest, IsInteractiveOnlyAboveAThousandthOfAlpha) {
    auto& fade = Make(0.f);
    fade.EnableUI(1.f);
    // Over one second alpha equals the elapsed time: 0.0005 is under the threshold, and the next
    // step brings it to 0.0015, which is over it.
    Step(1, 0.0005);
    EXPECT_NEAR(group->alpha, 0.0005f, 1e-7f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    Step(1, 0.001);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
}

TEST_F(UiCanvasGroupFadeTargetTest, ShowsAtOnceWhenThereIsNothingToFade) {
    struct Case {
        float alpha;
        float duration;
        bool fades;
    };
    // A group already at alpha 1 has nothing to fade, and a zero or negative duration counts as
    // immediate. The last case alone starts a transition.
    const Case cases[] = {{1.f, 0.5f, false}, {0.f, 0.f, false}, {0.2f, -1.f, false}, {0.2f, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " over " << c.duration);
        auto& fade = Make(c.alpha);
        // Both flags are cleared first, so finding them true later shows that EnableUI set them,
        // even when alpha was 1 from the start.
        group->interactable = false;
        group->blocksRaycasts = false;
        fade.EnableUI(c.duration);
        EXPECT_EQ(fade.InTransition(), c.fades);
        if (!c.fades) {
            EXPECT_FLOAT_EQ(group->alpha, 1.f);
            EXPECT_TRUE(group->interactable);  // applying alpha 1 also makes the group interactive
            EXPECT_TRUE(group->blocksRaycasts);
        }
    }
}

TEST_F(UiCanvasGroupFadeTargetTest, ShowingActivatesAndCancelsAPendingDeactivation) {
    auto& fade = Make(1.f, true);
    fade.DisableUI(1.f);
    Step(5, 0.1);
    fade.EnableUI(0.5f);
    // The hide had 0.5 s left when it was replaced. Ten steps run a full second, long enough for a
    // surviving hide to have deactivated the object.
    Step(10, 0.1);
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.f);

    fade.DisableUI(0.f);
    EXPECT_FALSE(fade.gameObject().activeSelf());
    fade.DisableUI(0.f);  // inactive: nothing more
    // The component can be called on its own inactive object and has to activate it again.
    fade.EnableUI(0.f);
    EXPECT_TRUE(fade.gameObject().activeSelf());
}

TEST_F(UiCanvasGroupFadeTargetTest, AddsAGroupWhenTheObjectHasNone) {
    engine::GameObject& go = engine::GameObject::Create("Bare");
    auto& fade = go.AddComponent<game::UiCanvasGroupFadeTarget>();
    ASSERT_NE(go.GetComponent<engine::CanvasGroup>(), nullptr);
    EXPECT_EQ(fade.canvasGroup.Get(), go.GetComponent<engine::CanvasGroup>());
}

TEST_F(UiCanvasGroupFadeTargetTest, AFadeCutShortByDeactivationLandsOnItsTarget) {
    engine::GameObject& parent = engine::GameObject::Create("Parent");
    engine::GameObject& go = engine::GameObject::Create("Faded", &parent.transform());
    auto& g = go.AddComponent<engine::CanvasGroup>();
    g.alpha = 1.f;
    auto& fade = go.AddComponent<game::UiCanvasGroupFadeTarget>();
    fade.DisableUI(1.f);
    Step(3, 0.1);
    // The fade is at about 0.7 when the parent goes inactive. It must jump to its target of 0, or
    // the element would come back half visible.
    parent.SetActive(false);
    EXPECT_FLOAT_EQ(g.alpha, 0.f);
    parent.SetActive(true);
    Step(3, 0.1);
    EXPECT_FLOAT_EQ(g.alpha, 0.f);

    // Hiding under an inactive parent cannot fade: it applies alpha 0 at once.
    fade.EnableUI(0.f);
    parent.SetActive(false);
    fade.DisableUI(1.f);
    EXPECT_FLOAT_EQ(g.alpha, 0.f);
}
