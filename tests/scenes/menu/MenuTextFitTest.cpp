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
#include "tests/support/TextFit.h"

namespace {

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
    ASSERT_EQ(Utf8Length("Щонайдовша назва у сорок літер завдовжки"), 40u);
    const int checked = testing_support::ExpectEveryTextFits(
        {longest, "★ 2147483647", "2147483647", "Щонайдовша назва у сорок літер завдовжки"});
    EXPECT_GE(checked, 200);
}

}  // namespace
