/*
 * Checks which buffs the panel puts in its cells, in what order and with what countdown text. The
 * panel has two sources: once a PlayerContext exists it shows the buffs held in LevelBuffs without
 * timers, otherwise it reads expiry times through BuffProgress and compares them with UtcClock.
 * Tests therefore choose the mode by calling EnterMission or by installing a save and a clock,
 * then call Build, and step a frame before they read the cells. The last test covers the fade that
 * takes the panel off screen.
 */
#include "game/battle_ui/ActiveBuffsPanelUI.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/PlayerContext.h"
#include "game/events/EventRecords.h"
#include "game/events/MetaEvents.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/IBuffSave.h"
#include "game/progress/LevelBuffs.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// Keeps expiry times in memory, one slot per buff id. The slots start at 0, so a buff the test
// does not set counts as not running. The array is public so that a test can write a time
// directly, without going through the panel or an event.
class MemoryBuffSave final : public IBuffSave {
public:
    std::array<std::int64_t, kBuffIdCount> expiry{};
    std::int64_t GetExpiryUnixSeconds(BuffId id) override { return expiry[static_cast<std::size_t>(id)]; }
    bool SetExpiryUnixSeconds(BuffId id, std::int64_t value) override {
        expiry[static_cast<std::size_t>(id)] = value;
        return true;
    }
};

class ActiveBuffsPanelUITest : public testing_support::EngineTest {
protected:
    // The clock source is static and one test's source captures a local variable by reference. It
    // has to be cleared here, since that variable is gone once the test body returns.
    void TearDown() override {
        engine::UtcClock::SetSource(nullptr);
        EngineTest::TearDown();
    }
    // Builds the panel with the given number of cells. The object stays inactive until the cells
    // are listed, so the panel first becomes active with its cells already in place.
    void Build(int cells) {
        engine::GameObject& go = engine::GameObject::Create("Buffs");
        go.SetActive(false);
        panel = &go.AddComponent<ActiveBuffsPanelUI>();
        for (int i = 0; i < cells; ++i) {
            engine::GameObject& cell = engine::GameObject::Create("Cell", &go.transform());
            auto& icon = engine::GameObject::Create("Icon", &cell.transform()).AddComponent<engine::Image>();
            auto& timer = engine::GameObject::Create("Timer", &cell.transform()).AddComponent<engine::Text>();
            panel->cells.push_back({&cell, &icon, &timer});
        }
        go.SetActive(true);
    }
    void EnterMission() {
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        rig.AddComponent<PlayerContext>();  // captures the saved buffs: none
    }
    ActiveBuffsPanelUI* panel = nullptr;
};

}  // namespace

TEST_F(ActiveBuffsPanelUITest, CountdownsCountWholeMinutesPastAnHour) {
    // Minutes are never split into hours: 6000 s is 100 full minutes, hence 100:00. Negative time
    // is held at zero, so a buff that ran out 5 s ago reads 00:00.
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {{59, "00:59"},    {3599, "59:59"}, {3600, "60:00"},
                 {6000, "100:00"}, {-5, "00:00"},   {0, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(ActiveBuffsPanelUI::FormatCountdown(c.seconds), c.text) << c.seconds;
}

TEST_F(ActiveBuffsPanelUITest, InAMissionTheCapturedBuffsFillTheCellsInIdOrderWithoutCountdowns) {
    // The rig comes first because creating it captures the saved buffs. The setters then change
    // the captured state, and that is what the panel reads. They run in a different order from the
    // one expected in the cells.
    EnterMission();
    LevelBuffs::SetEnemyOutlineEnabled(true);
    LevelBuffs::SetAllyHealthMultiplier(1.25f);
    LevelBuffs::SetPlayerDamageMultiplier(1.25f);
    Build(2);
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 2u);  // two cells for three buffs: the lowest ids first
    EXPECT_EQ(panel->ShownIds()[0], BuffId::EnemyOutline);
    EXPECT_EQ(panel->ShownIds()[1], BuffId::AllyHealthBoost);
    // The timer object is switched off as a whole, not just left with empty text.
    EXPECT_FALSE(panel->cells[0].timerText->gameObject().activeSelf());
    EXPECT_TRUE(panel->cells[1].root->activeSelf());

    // One leaves the mission's snapshot: the third takes the freed cell behind the one still shown.
    LevelBuffs::SetEnemyOutlineEnabled(false);
    LevelBuffs::SetAllyHealthMultiplier(1.25f);
    panel->SetEnabled(false);
    panel->SetEnabled(true);  // marks the cells for rebuilding
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 2u);
    EXPECT_EQ(panel->ShownIds()[0], BuffId::AllyHealthBoost);
    EXPECT_EQ(panel->ShownIds()[1], BuffId::WeaponDamageBoost);
}

TEST_F(ActiveBuffsPanelUITest, WithoutBuffsTheCellsAreHiddenAndAMissingCatalogLeavesIconsOff) {
    EnterMission();
    LevelBuffs::SetAmmoMultiplier(1.25f);
    Build(3);
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 1u);
    EXPECT_TRUE(panel->cells[0].root->activeSelf());
    EXPECT_FALSE(panel->cells[0].icon->enabled());  // no catalog, no sprite
    EXPECT_FALSE(panel->cells[1].root->activeSelf());
    EXPECT_FALSE(panel->cells[2].root->activeSelf());
}

TEST_F(ActiveBuffsPanelUITest, InTheMenusCountdownsRunAndAnExpiredBuffLeavesItsCell) {
    auto save = std::make_shared<MemoryBuffSave>();
    BuffProgress::SetInstance(save);
    std::int64_t now = 1'000'000;
    // The lambda holds a reference to now, so adding to the variable later moves the clock for the
    // panel as well.
    engine::UtcClock::SetSource([&now] { return now; });
    save->expiry[static_cast<std::size_t>(BuffId::AmmoBoost)] = now + 30;
    save->expiry[static_cast<std::size_t>(BuffId::WeaponDamageBoost)] = now + 3600;
    Build(3);
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 2u);
    EXPECT_TRUE(panel->cells[0].timerText->gameObject().activeSelf());
    EXPECT_EQ(panel->cells[0].timerText->text, "00:30");
    EXPECT_EQ(panel->cells[1].timerText->text, "60:00");

    // The clock now equals the first expiry exactly, and that already counts as expired. The other
    // buff has 3600 - 30 = 3570 s left, which is 59:30.
    now += 30;  // the first one runs out: the second moves up into its cell
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 1u);
    EXPECT_EQ(panel->ShownIds()[0], BuffId::WeaponDamageBoost);
    EXPECT_EQ(panel->cells[0].timerText->text, "59:30");
    EXPECT_FALSE(panel->cells[1].root->activeSelf());

    // A buff switched on shows in the next frame, behind the one already shown.
    save->expiry[static_cast<std::size_t>(BuffId::EnemyOutline)] = now + 59;
    // EnemyOutline has a lower id than WeaponDamageBoost, as the mission test shows, yet it lands
    // in the second cell: a buff already on screen keeps its place ahead of a newcomer.
    MetaEvents::Publish(BuffActivatedEvent(BuffId::EnemyOutline, now + 59));
    Step();
    ASSERT_EQ(panel->ShownIds().size(), 2u);
    EXPECT_EQ(panel->ShownIds()[1], BuffId::EnemyOutline);
    EXPECT_EQ(panel->cells[1].timerText->text, "00:59");
}

// At a mission's end the widgets fade out in one real second; the last kill's slow motion must not keep this
// one on screen longer than the rest.
TEST_F(ActiveBuffsPanelUITest, TheEndOfMissionFadeRunsInRealTimeUnderTheSlowMotion) {
    Build(1);
    auto* group = &panel->gameObject().AddComponent<engine::CanvasGroup>();
    // Build makes no canvas group, so the test adds one and hands it to the panel before the fade
    // starts.
    panel->_canvasGroup = group;
    Step();
    engine::Time::SetTimeScale(0.25f);
    panel->DisableUI(1.f);
    // Thirty default frames of 1/60 s are 0.5 s, half of the one-second fade. If the fade followed
    // the time scale of 0.25, only 0.125 s would have passed and alpha would still be about 0.875.
    // The next 32 frames bring the total to 62, just past the end.
    Step(30);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    Step(32);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    engine::Time::SetTimeScale(1.f);
}
