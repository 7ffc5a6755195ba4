/*
 * Builds a graphics quality panel over stored preferences and checks which level ends up active,
 * which button is marked and what is stored. Build() makes four buttons and runs one frame, in
 * which the panel picks its level, so preferences and the current level must be set before it is
 * called. Quality levels are static and outlast a panel, which is why the tests set or reset them
 * themselves.
 */
#include "game/menus/SettingsPanel.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/rendering/QualityLevels.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using engine::render::QualitySettings;
using Panel = game::GraphicsQualitySettingsUI;

// The panel as the menu builds it: buttons for levels 1-4, none for "Very Low" (0) or "Ultra" (5).
class SettingsPanelTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The levels must be installed before a panel or a test refers to them by index.
        game::InstallQualityLevels();
    }
    Panel& Build() {
        engine::GameObject& go = engine::GameObject::Create("Settings");
        engine::RectTransform::Ensure(go);
        Panel& panel = go.AddComponent<Panel>();
        for (int level = 1; level <= 4; ++level) {
            engine::GameObject& b =
                engine::GameObject::Create("Quality " + std::to_string(level), &go.transform());
            engine::GameObject& mark = engine::GameObject::Create("Selected", &b.transform());
            mark.SetActive(false);
            // The list position is one less than the level, so entry 1 is level 2 and entry 2 is
            // level 3.
            panel.qualitySettingsData.push_back({level, &b.AddComponent<engine::Button>(), &mark});
        }
        Step();
        return panel;
    }
};

TEST_F(SettingsPanelTest, TheStoredLevelIsAppliedOnStartAndLowWhenNoneIsStored) {
    // In the first two rows the level before differs from the expected one, so a panel that did
    // nothing would fail. In the last two it must survive, and no mark may light, since -1 matches
    // no button.
    const struct {
        int stored;  // -1: nothing stored
        int before;
        int expected;
        int marked;  // the button shown as chosen, -1: none
    } cases[] = {
        {-1, 5, Panel::DefaultQualityIndex, Panel::DefaultQualityIndex},  // a first start drops to "Low"
        {3, 1, 3, 3},
        {0, 4, 4, -1},   // no button stands for it: nothing changes
        {42, 2, 2, -1},  // a stored level this build does not know
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        // Clears what an earlier round stored; otherwise the row with nothing stored would depend
        // on the order of the rows.
        engine::PlayerPrefs::DeleteAll();
        if (c.stored >= 0) engine::PlayerPrefs::SetInt(Panel::SavedQualityLevelKey, c.stored);
        QualitySettings::SetQualityLevel(c.before);
        Panel& panel = Build();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.expected);
        for (const auto& q : panel.qualitySettingsData)
            EXPECT_EQ(q.selectedGO->activeSelf(), q.qualityIndex == c.marked) << q.qualityIndex;
        // The old panel goes at once, so the next round has a single panel reacting to the stored
        // level.
        engine::DestroyImmediate(&panel.gameObject());
        Step();
    }
    EXPECT_EQ(QualitySettings::names()[Panel::DefaultQualityIndex], "Low");
}

TEST_F(SettingsPanelTest, ALevelHeldForTheRunWinsOverTheStoredOne) {
    engine::PlayerPrefs::SetInt(Panel::SavedQualityLevelKey, 1);
    // Held before the panel is built, so on start the panel finds both a held level 4 and a stored
    // level 1 and has to choose.
    QualitySettings::HoldForThisRun(4);
    Panel& panel = Build();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    for (const auto& q : panel.qualitySettingsData)
        EXPECT_EQ(q.selectedGO->activeSelf(), q.qualityIndex == 4) << q.qualityIndex;
    // Applying a held level must not write it, or a setting meant for one run would replace the
    // player's choice.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Panel::SavedQualityLevelKey, -1), 1) << "the stored choice is kept";
    panel.qualitySettingsData[1].button->Click();  // the player may still choose
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Panel::SavedQualityLevelKey, -1), 2);
    // The hold is static, so it is dropped here to keep it out of later tests.
    QualitySettings::Reset();
    EXPECT_FALSE(QualitySettings::IsHeldForThisRun());
}

TEST_F(SettingsPanelTest, ChoosingALevelStoresItForTheNextStart) {
    Panel& panel = Build();
    panel.qualitySettingsData[2].button->Click();  // level 3
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(panel.qualitySettingsData[2].selectedGO->activeSelf());
    EXPECT_FALSE(panel.qualitySettingsData[0].selectedGO->activeSelf());
    Restart();
    // Read after Restart(), so the check covers the next start and not just the moment of the
    // click.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Panel::SavedQualityLevelKey, -1), 3);
}

}  // namespace
