/*
 * Checks a bar that pools the health of the allies and shows it as a share of their maximum before
 * buffs. The share sets the inset of an instant bar, which a trailing bar follows at a fixed
 * speed, and it also feeds the percentage label and decides which star markers are still held.
 * Health above the unbuffed maximum goes to a separate boost bar. Tests set buffs, thresholds and
 * allies first, call Wake, then deal damage and Step to see the result.
 */
#include "game/battle_ui/AllyTotalHealthUI.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/Health.h"
#include "game/progress/LevelBuffs.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using engine::Vec2;

namespace {

// A 400-unit bar with a trailing bar, a boost bar, one label in both label lists, a frame, and the two
// star markers; allies are added by each test before the bar wakes.
class AllyTotalHealthUITest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::RectTransform::Ensure(canvas);
        root = &engine::GameObject::Create("AlliesBar", &canvas.transform());
        // Stays off until Wake, so that each test can add allies and change settings before the
        // bar first reads them.
        root->SetActive(false);
        engine::RectTransform::Ensure(*root).SetSizeDelta(Vec2(420.f, 80.f));
        auto& track = Stretched("Track", *root);
        track.SetOffsetMin(Vec2(10.f, 10.f));
        // The 420 x 80 root loses 10 at each side, 10 at the bottom and 50 at the top.
        track.SetOffsetMax(Vec2(-10.f, -50.f));  // 400 x 20
        bar = &root->AddComponent<AllyTotalHealthUI>();
        bar->hpBarInstant = &Stretched("Instant", track.gameObject());
        bar->hpBarSmooth = &Stretched("Smooth", track.gameObject());
        bar->hpBarBoost = &Stretched("Boost", track.gameObject());
        engine::GameObject& label = engine::GameObject::Create("Percent", &root->transform());
        engine::RectTransform::Ensure(label);
        text = &label.AddComponent<engine::Text>();
        bar->hpPercentLabels = {text};
        bar->damagePulseLabels = {text};
        // Three markers for two thresholds: the third one is there to check that a surplus marker
        // gets hidden.
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& stick = engine::GameObject::Create("Stick", &root->transform());
            engine::RectTransform::Ensure(stick).SetSizeDelta(Vec2(3.f, 20.f));
            engine::GameObject& star = engine::GameObject::Create("Star", &stick.transform());
            engine::RectTransform::Ensure(star);
            bar->hudStarMarkers.push_back(
                {&star.AddComponent<engine::Image>(), &stick.AddComponent<engine::Image>()});
        }
    }
    engine::RectTransform& Stretched(const char* name, engine::GameObject& parent) {
        engine::GameObject& go = engine::GameObject::Create(name, &parent.transform());
        auto& rect = engine::RectTransform::Ensure(go);
        rect.Stretch();
        return rect;
    }
    // The maximum is set while the object is inactive, so Health wakes with it. The returned
    // reference is how a test hurts this ally later.
    Health& AddAlly(int maxHealth) {
        engine::GameObject& go = engine::GameObject::Create("Ally");
        go.SetActive(false);
        auto& health = go.AddComponent<Health>();
        health.maxHealth = maxHealth;
        go.AddComponent<AllyUnit>();
        go.SetActive(true);
        return health;
    }
    void Wake() {
        root->SetActive(true);
        Step();
    }
    // The bars shrink from the right, which makes offsetMax().x negative. Negated, it is the
    // missing width: 0 for a full bar, 400 for an empty one.
    float InstantInset() const { return -bar->hpBarInstant->offsetMax().x; }

    engine::GameObject* root = nullptr;
    AllyTotalHealthUI* bar = nullptr;
    engine::Text* text = nullptr;
};

}  // namespace

// With no ally there is no maximum to divide by, and the bar takes this as full, not as empty.
TEST_F(AllyTotalHealthUITest, BeforeAnyAllyTheBarIsFullAndReadsAHundred) {
    Wake();
    EXPECT_EQ(bar->Fraction(), 1.f);
    EXPECT_EQ(text->text, "100%");
    EXPECT_EQ(InstantInset(), 0.f);
}

TEST_F(AllyTotalHealthUITest, TheBuffsExtraPoolGoesToTheBoostBar) {
    // Set before the allies are created, so that they come with the raised pool.
    LevelBuffs::SetAllyHealthMultiplier(1.5f);
    Health& a = AddAlly(100);  // 150 with the buff
    AddAlly(100);
    Wake();
    // 300 health over a base of 200 would be 150 %, but the label stops at 100 and the surplus
    // fills the boost bar.
    EXPECT_EQ(text->text, "100%");
    EXPECT_TRUE(bar->hpBarBoost->gameObject().activeSelf());
    EXPECT_NEAR(-bar->hpBarBoost->offsetMax().x, 0.f, 1e-4f);

    a.TakeDamage({.damage = 100});  // 200 of 300: two thirds, the unbuffed maximum
    Step();
    EXPECT_FALSE(bar->hpBarBoost->gameObject().activeSelf());
    // Damage eats the surplus first: 200 left over a base of 200 still fills the main bar.
    EXPECT_EQ(InstantInset(), 0.f);
    EXPECT_EQ(text->text, "100%");
}

TEST_F(AllyTotalHealthUITest, TheTrailingBarCatchesUpExactlyAndTheFullWidthNeverDrifts) {
    Health& a = AddAlly(100);
    AddAlly(100);
    Wake();
    const float full = bar->FullWidthInstant();
    ASSERT_NEAR(full, 400.f, 1e-3f);
    a.TakeDamage({.damage = 50});  // 75 %: 100 units of inset
    Step();
    EXPECT_NEAR(InstantInset(), 100.f, 1e-3f);
    // One frame moves it by 120 / 60 = 2 units.
    EXPECT_NEAR(bar->SmoothInset(), 2.f, 1e-3f);  // 120 units per second
    EXPECT_GT(bar->PulseTimer(), 0.f);
    Step(600);  // ten seconds: arrives, and stays, exactly at the target
    // The 100 units take about 0.83 s. Equality is exact because the last step must land on the
    // target, neither short of it nor beyond.
    EXPECT_EQ(bar->SmoothInset(), InstantInset());
    // The full width must not be taken from the bar after it has shrunk, or each hit would scale
    // the later insets down.
    EXPECT_EQ(bar->FullWidthInstant(), full);
    EXPECT_EQ(text->text, "75%");
    EXPECT_EQ(bar->PulseTimer(), 0.f);
}

TEST_F(AllyTotalHealthUITest, TheLastAllyDyingEmptiesTheBarAndShowsDead) {
    Health& a = AddAlly(100);
    Wake();
    // Far more than the ally has: the share stops at 0 and the inset at the full 400. Unlike the
    // case where no ally has appeared yet, having lost them all reads as empty.
    a.TakeDamage({.damage = 1000});
    Step();
    EXPECT_EQ(bar->Fraction(), 0.f);
    EXPECT_NEAR(InstantInset(), 400.f, 1e-3f);
    EXPECT_EQ(text->text, "DEAD");  // the label is in both lists: the word wins
}

TEST_F(AllyTotalHealthUITest, StarMarkersSitAtTheThresholdsAndAreHeldAtExactlyTheirValue) {
    Health& a = AddAlly(200);
    Wake();
    ASSERT_TRUE(bar->MarkersPlaced());
    auto stickX = [&](int i) {
        return bar->hudStarMarkers[static_cast<std::size_t>(i)]
            .trackStick->rectTransform()
            ->anchoredPosition()
            .x;
    };
    EXPECT_NEAR(stickX(0), 200.f, 1e-3f);  // 50 % of 400
    EXPECT_NEAR(stickX(1), 340.f, 1e-3f);  // 85 %
    EXPECT_FALSE(bar->hudStarMarkers[2].trackStick->gameObject().activeSelf());

    // Damage adds up from row to row, leaving 170, 169, 100 and 99, so the rows cannot be
    // reordered. Each threshold is tested at its exact value, where the star is still held, and
    // one point below, where it is lost.
    const struct {
        int damage;
        bool two, three;
    } cases[] = {{30, true, true}, {1, true, false}, {69, true, false}, {1, false, false}};
    // 170/200 = 85 % exactly, 84.5 %, 50 %, 49.5 %.
    for (const auto& c : cases) {
        a.TakeDamage({.damage = c.damage});
        Step();
        EXPECT_EQ(bar->StarHeld(0), c.two) << a.CurrentHealth();
        EXPECT_EQ(bar->StarHeld(1), c.three) << a.CurrentHealth();
    }
}

// A half goes to the even neighbour, so 62.5 drops to 62 while 63.5 rises to 64. The label can
// also read 85 for a share slightly below it.
TEST_F(AllyTotalHealthUITest, PercentagesRoundHalvesToEven) {
    EXPECT_EQ(AllyTotalHealthUI::RoundHalfToEven(62.5f), 62);
    EXPECT_EQ(AllyTotalHealthUI::RoundHalfToEven(63.5f), 64);
    EXPECT_EQ(AllyTotalHealthUI::RoundHalfToEven(84.9995f), 85);
}

TEST_F(AllyTotalHealthUITest, HealingStartsNoPulse) {
    Health& a = AddAlly(100);
    Wake();
    a.TakeDamage({.damage = 10});
    // One second lets the pulse from the damage run out; otherwise the final check could not tell
    // an old pulse from a new one.
    Step(60);
    ASSERT_EQ(bar->PulseTimer(), 0.f);
    a.ScaleMaxHealth(1.1f);  // raises the maximum and refills to it
    Step();
    EXPECT_EQ(bar->PulseTimer(), 0.f);
}

TEST_F(AllyTotalHealthUITest, TheMissionsOwnThresholdsPlaceTheMarkers) {
    // Fills both thresholds by reference and returns true to say they apply. It is set before Wake
    // because the markers are placed from these values: 40 % and 70 % of 400 give 160 and 280.
    bar->starThresholdsSource = [](float& two, float& three) {
        two = 40.f;
        three = 70.f;
        return true;
    };
    Health& a = AddAlly(100);
    Wake();
    EXPECT_NEAR(bar->hudStarMarkers[0].trackStick->rectTransform()->anchoredPosition().x, 160.f, 1e-3f);
    EXPECT_NEAR(bar->hudStarMarkers[1].trackStick->rectTransform()->anchoredPosition().x, 280.f, 1e-3f);
    a.TakeDamage({.damage = 35});  // 65 %: above the two-star line, below the three-star one
    Step();
    EXPECT_TRUE(bar->StarHeld(0));
    EXPECT_FALSE(bar->StarHeld(1));
}
