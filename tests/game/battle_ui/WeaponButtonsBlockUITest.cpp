/*
 * Checks how the weapon button block slides and fades in and out. The fixture builds a block with
 * four slots at known rest positions, and the tests call DisableUI and EnableUI with a duration,
 * advance time in fixed steps and compare positions and alpha. A duration of zero applies the end
 * state at once, which the tests use to reach a known start.
 */
#include "game/battle_ui/WeaponButtonsBlockUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// A block of four slots at x = 100, 200, 300, 400 with the loadout left alone, so only the slide is seen.
class WeaponButtonsBlockUITest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& go = engine::GameObject::Create("WeaponBlock");
        engine::RectTransform::Ensure(go);
        go.SetActive(false);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& slot = engine::GameObject::Create("Slot", &go.transform());
            auto& rt = engine::RectTransform::Ensure(slot);
            rt.SetAnchoredPosition({100.f * static_cast<float>(i + 1), 50.f});
            slots.push_back(&rt);
        }
        block = &go.AddComponent<WeaponButtonsBlockUI>();
        block->applyMenuLoadoutToSlots = false;
        // The order of this list is the slot index that decides a slot's hidden offset and its
        // turn in the stagger.
        for (engine::RectTransform* s : slots) block->weaponButtonSlots.emplace_back(s);
        go.SetActive(true);
        Step();
    }
    float Alpha() const { return block->GetComponent<engine::CanvasGroup>()->alpha; }
    // Plain pointers to transforms that belong to the scene's objects; the fixture does not own
    // them.
    std::vector<engine::RectTransform*> slots;
    WeaponButtonsBlockUI* block = nullptr;
};

}  // namespace

TEST_F(WeaponButtonsBlockUITest, ShowingScalesTheStaggerSoTheLastSlotLandsOnTime) {
    block->DisableUI(0.f);
    // Rest (100, 50) and hidden (-100, -90) differ by (-200, -140); slot 1 uses only the vertical
    // part and slot 2 only the horizontal part.
    EXPECT_EQ(slots[0]->anchoredPosition(), engine::Vec2(-100.f, -90.f));  // down-left
    EXPECT_EQ(slots[1]->anchoredPosition(), engine::Vec2(200.f, -90.f));   // down
    EXPECT_EQ(slots[2]->anchoredPosition(), engine::Vec2(100.f, 50.f));    // left
    EXPECT_EQ(slots[3]->anchoredPosition(), engine::Vec2(400.f, 50.f));    // beyond three: never moved
    EXPECT_FALSE(block->GetComponent<engine::CanvasGroup>()->interactable);

    block->EnableUI(1.f);
    // Unscaled, three slots need 0.22 + 2 * 0.06 = 0.34 s. Stretching that to 1 s divides both
    // times by 0.34, giving a stagger of about 0.176 s and an item time of about 0.647 s, and 2 *
    // 0.176 + 0.647 is 1 s again.
    EXPECT_NEAR(block->ScaledStagger(), 0.06f / 0.34f, 1e-4f);
    EXPECT_NEAR(block->ScaledItemDuration(), 0.22f / 0.34f, 1e-4f);
    Step(5, 0.1);  // 0.5 s: slot 0 is most of the way, slot 2 has barely started
    // Slot 2 moves only sideways, so its y is 50 and the right side is -90, the hidden y of slot
    // 0: slot 0 must have left it.
    EXPECT_GT(slots[0]->anchoredPosition().y, slots[2]->anchoredPosition().y - 140.f);
    EXPECT_LT(slots[2]->anchoredPosition().x, 300.f);
    // The fade runs evenly over the whole second and not per slot, so half the time gives half the
    // alpha.
    EXPECT_NEAR(Alpha(), 0.5f, 1e-3f);
    Step(5, 0.1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(slots[static_cast<size_t>(i)]->anchoredPosition(), block->RestPositionOf(i));
    EXPECT_FALSE(block->InTransition());
    EXPECT_EQ(Alpha(), 1.f);
}

TEST_F(WeaponButtonsBlockUITest, HidingMovesTheLastSlotFirstAndMayDeactivate) {
    block->deactivateWhenFullyHidden = true;
    // 0.34 s is the unscaled length, so the stagger stays 0.06 s: slot 2 starts at 0, slot 1 at
    // 0.06 and slot 0 at 0.12 s.
    block->DisableUI(0.34f);
    Step(1, 0.1);  // slot 2 is under way, slot 0 still waits out two staggers
    EXPECT_LT(slots[2]->anchoredPosition().x, 300.f);
    EXPECT_EQ(slots[0]->anchoredPosition(), engine::Vec2(100.f, 50.f));
    // 0.4 s have now passed, more than the 0.34 s of the slide, so the block has also switched
    // itself off.
    Step(3, 0.1);
    EXPECT_EQ(slots[0]->anchoredPosition(), block->HiddenPositionOf(0));
    EXPECT_FALSE(block->gameObject().activeSelf());

    block->DisableUI(0.f);  // inactive: nothing
    EXPECT_FALSE(block->gameObject().activeSelf());
    // Showing must work from the inactive state, so EnableUI has to reactivate the object itself.
    block->EnableUI(0.f);
    EXPECT_TRUE(block->gameObject().activeSelf());
    EXPECT_EQ(slots[1]->anchoredPosition(), engine::Vec2(200.f, 50.f));
    EXPECT_EQ(Alpha(), 1.f);
}
