// Every text of the built main menu, the arsenal's weapon cards included, given the longest name the shipped
// content holds, the largest star total and a 40-character text: it stays inside its box, at a legible size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/menus/Arsenal.h"
#include "game/menus/MenuSwitcher.h"
#include "game/progress/TutorialGlobal.h"
#include "tests/support/GameFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace {

// The smallest size a name or a number is drawn at (a caption set smaller than it keeps its own size).
constexpr float kLegible = 14.f;

std::size_t Utf8Length(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The longest name the shipped definitions give a weapon, a buff, a support, a mission or a weapon's type.
std::string LongestShippedName() {
    std::string longest;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(engine::Paths::ContentDir() / "defs")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) continue;
        for (const char* key : {"displayName", "levelName", "weaponTypeName", "ammoType"})
            if (j.contains(key) && j[key].is_string() && Utf8Length(j[key]) > Utf8Length(longest))
                longest = j[key].get<std::string>();
    }
    return longest;
}

class MenuTextFitTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game::TutorialGlobal::SetTempTutorialStage(24);
        (void)engine::SceneManager::LoadSceneAsync("MainMenu", engine::LoadSceneMode::Single);
        for (int i = 0; i < 120 && !engine::FindFirst<game::MenuSwitcher>(); ++i) Step();
        Step(30);
        ASSERT_NE(engine::FindFirst<game::MenuSwitcher>(), nullptr);
    }
    testing_support::ScopedDataFolder data;
};

TEST_F(MenuTextFitTest, EveryTextStaysInsideItsBoxAtALegibleSize) {
    // The guided missiles' cards: the longest weapon name among them.
    engine::FindFirst<game::MenuSwitcher>()->ShowMenu1();
    Step(30);
    auto* arsenal = engine::FindFirst<game::ArsenalMenuController>(true);
    ASSERT_NE(arsenal, nullptr);
    arsenal->typeButtons.back().button->Click();
    Step(30);
    ASSERT_FALSE(arsenal->SpawnedCards().empty());

    const std::string longest = LongestShippedName();
    ASSERT_GE(Utf8Length(longest), 20u) << longest;
    const std::string values[] = {longest, "★ 2147483647", "2147483647",
                                  "Щонайдовша назва у сорок літер завдовжки"};
    ASSERT_EQ(Utf8Length(values[3]), 40u);
    int checked = 0;
    for (engine::Text* text : engine::SceneManager::FindAll<engine::Text>(true)) {
        const engine::Rect box = text->rectTransform()->rect();
        if (box.width <= 0.f) continue;
        const std::string kept = text->text;
        for (const std::string& value : values) {
            SCOPED_TRACE(text->gameObject().name + " \"" + kept + "\" as \"" + value + "\"");
            text->text = value;
            const engine::TextInfo& info = text->textInfo();
            for (const engine::TextCharacterInfo& c : info.characterInfo) {
                if (!c.isVisible) continue;
                EXPECT_GE(c.bottomLeft.x, box.xMin() - 1.f);
                EXPECT_LE(c.topRight.x, box.xMax() + 1.f);
                EXPECT_GE(c.pointSize, std::min(kLegible, text->fontSize) - 1e-3f);
                if (::testing::Test::HasFailure()) break;
            }
            if (info.lineCount > 1) {
                EXPECT_LE(info.textBounds.y, box.height + 1.f);
            }
            ++checked;
            if (::testing::Test::HasFailure()) break;
        }
        text->text = kept;
        if (::testing::Test::HasFailure()) break;  // one label's failures say enough
    }
    EXPECT_GE(checked, 200);
}

}  // namespace
