/*
 * Tests that the in-game UI hides its listed widgets and passes the level result on.
 * RecordingWidget notes each fade call in a shared list, so the order and the fade time can be
 * compared; InGameMainUI finds the ResultsUI among its children, and OnLevelFinished reaches the
 * title through it. The hierarchy is built under an inactive root, which is switched on only after
 * the list of widgets is filled.
 */
#include "game/battle_ui/InGameMainUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/battle_ui/ResultsUI.h"
#include "game/types/LevelResult.h"
#include "game/ui/IUiFadeTarget.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

std::vector<std::string> calls;

class RecordingWidget final : public engine::Component, public IUiFadeTarget {
public:
    std::string name;
    void EnableUI(float) override { calls.push_back(name + " shown"); }
    void DisableUI(float seconds) override { calls.push_back(name + " hidden " + std::to_string(seconds)); }
};

class InGameMainUITest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives a single test, so each one starts by emptying it.
        calls.clear();
    }
};

}  // namespace

TEST_F(InGameMainUITest, HidesTheFadeTargetsInOrderAndHandsTheResultToItsResultsScreen) {
    engine::GameObject& root = engine::GameObject::Create("InGameUI");
    root.SetActive(false);
    auto& aim = engine::GameObject::Create("Aim", &root.transform()).AddComponent<RecordingWidget>();
    aim.name = "aim";
    auto& plain = engine::GameObject::Create("Label", &root.transform()).AddComponent<engine::Text>();
    auto& weapons = engine::GameObject::Create("Weapons", &root.transform()).AddComponent<RecordingWidget>();
    weapons.name = "weapons";
    engine::GameObject& resultsObject = engine::GameObject::Create("Results", &root.transform());
    resultsObject.SetActive(false);  // found although inactive
    auto& results = resultsObject.AddComponent<ResultsUI>();
    auto& title =
        engine::GameObject::Create("Title", &resultsObject.transform()).AddComponent<engine::Text>();
    results.titleText = &title;
    results.animateTitle = false;

    auto& main = root.AddComponent<InGameMainUI>();
    // Weapons come before aim here, the reverse of the hierarchy, so the result shows that list
    // order counts. The plain text is no fade target and the null entry has no object; both are
    // skipped.
    main.disableOnLevelFinished = {&weapons, &plain, nullptr, &aim};
    root.SetActive(true);
    ASSERT_EQ(main.Results(), &results);

    main.DisableInGameHud(1.f);
    EXPECT_EQ(calls, (std::vector<std::string>{"weapons hidden 1.000000", "aim hidden 1.000000"}));

    resultsObject.SetActive(true);
    main.OnLevelFinished(LevelResult::CreateWin(1, 4, 4, 3));
    // Only the start is compared, since a cursor can follow the title text.
    EXPECT_EQ(title.text.rfind("OBJECTIVE COMPLETE", 0), 0u);
    EXPECT_TRUE(results.IsTitleRunning());
}
