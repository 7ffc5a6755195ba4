/*
 * Exercises a UI element that fades and slides between a shown and a hidden pose in scaled game
 * time. Alpha moves linearly while the position follows a smooth curve, both from wherever the
 * element is when the call comes. Each animated call takes its first step at once, using the
 * current frame delta, and the end state with its deactivation follows one frame after the last
 * step. Step counts in the tests therefore come out one lower for the motion and one higher for
 * the end.
 */
#include "game/ui/UiFadeTarget.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

using engine::Vec2;

namespace {

constexpr double kDt = 0.125;  // exact in binary, so elapsed times add up without drift

class UiFadeTargetTest : public testing_support::EngineTest {
protected:
    // An element at (10, 20) with a canvas group, sliding and fading.
    game::UiFadeTarget& MakeElement(engine::Transform* parent = nullptr) {
        engine::GameObject& go = engine::GameObject::Create("Element", parent);
        rect = &engine::RectTransform::Ensure(go);
        rect->SetAnchoredPosition(Vec2(10.f, 20.f));
        // The rect, its position and the group are in place before the fade component is added, so
        // it finds all three on its own object.
        group = &go.AddComponent<engine::CanvasGroup>();
        auto& fade = go.AddComponent<game::UiFadeTarget>();
        fade._usePositionOffset = true;
        return fade;
    }
    engine::RectTransform* rect = nullptr;
    engine::CanvasGroup* group = nullptr;
};

}  // namespace

TEST_F(UiFadeTargetTest, HidesItsOwnRectFiftyUnitsDownInGameTimeThenDeactivates) {
    auto& fade = MakeElement();
    // One frame at kDt also sets the delta that the first step inside DisableUI will use.
    Step(1, kDt);
    EXPECT_EQ(fade._target.Get(), rect);
    // The default offset is 50 units down: 20 - 50 = -30, with x unchanged.
    EXPECT_EQ(fade.HiddenAnchoredPosition(), Vec2(10.f, -30.f));

    fade.DisableUI(1.f);  // the first step runs within the call
    EXPECT_FLOAT_EQ(group->alpha, 0.875f);
    // Raycasts stop as soon as the hide begins, long before the element is invisible.
    EXPECT_FALSE(group->blocksRaycasts);
    Step(3, kDt);  // t = 0.5
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_NEAR(rect->anchoredPosition().y, -5.f, 1e-4f);  // eased: half-way at half time
    EXPECT_NEAR(rect->anchoredPosition().x, 10.f, 1e-4f);
    // The step inside the call plus 3 and 4 frames make 8 x 0.125 = 1 s.
    Step(4, kDt);  // t = 1: the last step, the end state follows a frame later
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(fade.gameObject().activeSelf());
    Step(1, kDt);
    EXPECT_FALSE(fade.gameObject().activeSelf());
    EXPECT_FALSE(group->interactable);
    EXPECT_NEAR(rect->anchoredPosition().y, -30.f, 1e-4f);

    // Moving the rect later does not move the captured poses.
    rect->SetAnchoredPosition(Vec2(300.f, 300.f));
    // Had the shown pose been read again from the rect, this would restore (300, 300) instead of
    // (10, 20).
    fade.EnableUI(0.f);
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_EQ(rect->anchoredPosition(), Vec2(10.f, 20.f));
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(fade.HiddenAnchoredPosition(), Vec2(10.f, -30.f));
}

TEST_F(UiFadeTargetTest, HidingHalfWayThroughAShowStartsFromTheCurrentPose) {
    auto& fade = MakeElement();
    Step(1, kDt);
    fade.DisableUI(0.f);
    ASSERT_FALSE(fade.gameObject().activeSelf());

    fade.EnableUI(1.f);
    Step(3, kDt);  // t = 0.5
    ASSERT_FLOAT_EQ(group->alpha, 0.5f);
    ASSERT_NEAR(rect->anchoredPosition().y, -5.f, 1e-4f);

    // The hide starts from alpha 0.5 and y = -5. Starting from the shown pose would make the
    // element jump up before it goes down.
    fade.DisableUI(1.f);
    // This is the curve 3t^2 - 2t^3 at t = 0.125, about 0.043. Of the 25 units left to the hidden
    // pose, the first step covers about 1.07, while alpha drops linearly to 0.4375.
    const float eased = 3.f * 0.125f * 0.125f - 2.f * 0.125f * 0.125f * 0.125f;
    EXPECT_FLOAT_EQ(group->alpha, 0.5f - 0.5f * 0.125f);
    EXPECT_NEAR(rect->anchoredPosition().y, -5.f - 25.f * eased, 1e-3f);
    // Seven frames finish the motion and the eighth applies the end state; the ninth is spare.
    Step(9, kDt);
    EXPECT_FALSE(fade.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST_F(UiFadeTargetTest, StandsStillWhileTheTimeScaleIsZero) {
    auto& fade = MakeElement();
    Step(1, kDt);
    fade.DisableUI(0.f);
    engine::Time::SetTimeScale(0.f);
    // After this frame the delta is zero, so the step inside EnableUI adds nothing. That is why
    // exactly four frames at scale 1 later give alpha 0.5.
    Step(1, kDt);
    fade.EnableUI(1.f);
    Step(20, kDt);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_NEAR(rect->anchoredPosition().y, -30.f, 1e-4f);
    engine::Time::SetTimeScale(1.f);
    Step(4, kDt);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    engine::Time::SetTimeScale(1.f);
}

TEST_F(UiFadeTargetTest, UnderAnInactiveParentTakesTheEndStateAtOnce) {
    engine::GameObject& parent = engine::GameObject::Create("Parent");
    auto& fade = MakeElement(&parent.transform());
    Step(1, kDt);
    parent.SetActive(false);

    fade.DisableUI(1.f);  // no routine can run here; the element must not reappear with its parent
    EXPECT_FALSE(fade.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 0.f);

    fade.EnableUI(1.f);
    // The object's own flag is set although the parent is still inactive, so the element appears
    // complete when the parent returns.
    EXPECT_TRUE(fade.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->interactable);
}

TEST_F(UiFadeTargetTest, AShowCutShortByDeactivationLandsShown) {
    engine::GameObject& parent = engine::GameObject::Create("Parent");
    auto& fade = MakeElement(&parent.transform());
    Step(1, kDt);
    fade.DisableUI(0.f);
    fade.EnableUI(1.f);
    Step(2, kDt);
    // The show is at 0.375 s here. Deactivation ends it at the fully shown pose, because no
    // routine is left to finish it.
    parent.SetActive(false);
    EXPECT_FALSE(fade.IsAnimating());
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(10.f, 20.f));
    parent.SetActive(true);
    Step(10, kDt);  // nothing resumes
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(fade.gameObject().activeSelf());
}

TEST_F(UiFadeTargetTest, AnotherTargetMovesAndFadesThatRectOnly) {
    engine::GameObject& other = engine::GameObject::Create("Other");
    auto& otherRect = engine::RectTransform::Ensure(other);
    otherRect.SetAnchoredPosition(Vec2(0.f, 0.f));
    auto& otherGroup = other.AddComponent<engine::CanvasGroup>();
    // The host has no rect: its wake cannot initialise, the first hide (with the target set) does.
    engine::GameObject& host = engine::GameObject::Create("Host");
    auto& hostFade = host.AddComponent<game::UiFadeTarget>();
    // The target is given after the component was added, so the poses have to be captured on first
    // use and not at wake.
    hostFade._target = &otherRect;
    hostFade._usePositionOffset = true;
    hostFade._hiddenPositionOffset = Vec2(100.f, 0.f);
    hostFade._blockRaycastsWhenHidden = false;
    Step(1, kDt);
    hostFade.DisableUI(1.f);
    EXPECT_TRUE(otherGroup.blocksRaycasts);  // still blocking while it fades, by choice
    // Seven frames complete the second that the call began, and the eighth applies the end state,
    // which turns raycasts off even with the early block disabled.
    Step(9, kDt);
    EXPECT_EQ(otherRect.anchoredPosition(), Vec2(100.f, 0.f));
    EXPECT_FLOAT_EQ(otherGroup.alpha, 0.f);
    EXPECT_FALSE(otherGroup.blocksRaycasts);
    EXPECT_FALSE(host.activeSelf());  // the host object hides
    EXPECT_TRUE(other.activeSelf());  // the moved one stays
    EXPECT_TRUE(hostFade.IsInitialized());
}
