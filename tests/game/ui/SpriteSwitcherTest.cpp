/*
 * Checks a component that swaps an image between an on and an off sprite and fades a canvas group
 * in scaled game time. The fixture builds one object holding the image, the group and the
 * switcher, and keeps pointers to the first two so tests can read the results directly. Fade
 * checks depend on exact frame counts, because the first step runs inside the call that starts the
 * fade and the closing state is applied one frame after the last step.
 */
#include "game/ui/SpriteSwitcher.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "tests/support/EngineFixture.h"

namespace {

class SpriteSwitcherTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        // The time scale is global, so a test that stops early at scale 0 would otherwise freeze
        // the tests after it.
        engine::Time::SetTimeScale(1.f);
        EngineTest::TearDown();
    }
    game::SpriteSwitcher& Make() {
        engine::GameObject& go = engine::GameObject::Create("Tab");
        engine::RectTransform::Ensure(go);
        // The image and the group go on before the switcher, so they are present when it is added.
        image = &go.AddComponent<engine::Image>();
        group = &go.AddComponent<engine::CanvasGroup>();
        auto& sw = go.AddComponent<game::SpriteSwitcher>();
        sw.spriteOn = on;
        sw.spriteOff = off;
        return sw;
    }
    std::shared_ptr<engine::Sprite> on = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> off = std::make_shared<engine::Sprite>();
    engine::Image* image = nullptr;
    engine::CanvasGroup* group = nullptr;
};

}  // namespace

TEST_F(SpriteSwitcherTest, ShowsTheSpriteThatMatchesItsState) {
    auto& sw = Make();
    EXPECT_FALSE(sw.IsOn());
    sw.SetOn(true);
    EXPECT_EQ(image->sprite, on);
    sw.Toggle();
    EXPECT_FALSE(sw.IsOn());
    EXPECT_EQ(image->sprite, off);
    sw.SetOnFromInspector();
    EXPECT_EQ(image->sprite, on);
    sw.SetOffFromInspector();
    EXPECT_EQ(image->sprite, off);

    // Enabling re-applies the state's sprite over whatever was put there.
    sw.SetOn(true);
    // The sprite is changed while the object is inactive, so the restored sprite can come from
    // nothing but the enabling.
    sw.gameObject().SetActive(false);
    image->sprite = off;
    sw.gameObject().SetActive(true);
    EXPECT_EQ(image->sprite, on);
}

TEST_F(SpriteSwitcherTest, FadesInGameTimeAndHidesInteractionOnlyAtTheEnd) {
    auto& sw = Make();
    // This frame sets the delta that the first fade step uses inside DisableUI: 0.125 / 0.5 is a
    // quarter, which leaves alpha at 0.75.
    Step(1, 0.125);
    sw.DisableUI(0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);  // first step within the call
    EXPECT_TRUE(group->interactable);
    // Three more steps bring the elapsed time to 0.5 s. Alpha is 0 now, yet the group still blocks
    // raycasts until the next frame.
    Step(3, 0.125);  // elapsed reaches the duration
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(group->blocksRaycasts);
    Step(1, 0.125);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_TRUE(sw.gameObject().activeSelf());  // it never deactivates its object

    engine::Time::SetTimeScale(0.f);
    // A frame at scale 0 makes the current delta zero before EnableUI takes its immediate step;
    // otherwise alpha would already rise by a quarter.
    Step(1, 0.125);
    sw.EnableUI(0.5f);
    EXPECT_TRUE(group->interactable);  // turned on at once when showing
    Step(10, 0.125);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);  // frozen while the time scale is 0
    engine::Time::SetTimeScale(1.f);
    // Four steps cover the 0.5 s and the fifth leaves a frame for the closing state.
    Step(5, 0.125);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);

    // A zero duration reaches the end state within the call, interaction flags included.
    sw.DisableUI(0.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_FALSE(group->interactable);
}

TEST_F(SpriteSwitcherTest, WithoutImageOrGroupItDoesNothingHarmful) {
    engine::GameObject& go = engine::GameObject::Create("Bare");
    auto& sw = go.AddComponent<game::SpriteSwitcher>();
    sw.SetOn(true);
    sw.EnableUI(0.5f);
    EXPECT_TRUE(log.Contains("has no canvas group"));
    Step(5);
    // The on/off state is kept even with no image to show it.
    EXPECT_TRUE(sw.IsOn());
}
