// The interface's one language: authored texts are checked against its Ukrainian alphabet when loaded, the
// shipped content passes, and the fonts draw every character of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/assets/AssetReader.h"
#include "engine/core/Paths.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/menus/CommanderProfile.h"
#include "game/progress/BuffConfig.h"
#include "game/progress/LevelDescription.h"
#include "game/ui/InterfaceText.h"

namespace {

TEST(InterfaceText, FlagsTheFirstCharacterOutsideTheUkrainianAlphabet) {
    struct Case {
        const char* text;
        char32_t outside;
    };
    const Case cases[] = {
        {"Ґанок, їжак і є — «так»: 30% за 1,5 с!", 0},
        {"Ракета з лазерним наведенням\nтуди, куди вказує приціл.", 0},
        {"<color=#FF0000>здоров'я</color> <b>★ 12</b> сюди…", 0},  // tags are not characters
        {"Salvo Rockets", U'S'},
        {"Плацдaрм", U'a'},  // a Latin a among Cyrillic letters looks the same and is not
        {"Мiсія", U'i'},     // a Latin i for the Ukrainian і
        {"Выход", U'ы'},     // Russian letters the interface's Ukrainian does not have
        {"ёлка", U'ё'},
        {"съезд", U'ъ'},
        {"это", U'э'},
        {"ціль{0}", U'{'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game::FirstOutsideInterfaceAlphabet(c.text), c.outside);
    }
}

TEST(InterfaceText, ADefinitionWithAForeignTextNamesItsFileFieldAndCharacter) {
    const nlohmann::json buff = {{"displayName", "Посилена броня"}, {"description", "Friendly units"}};
    try {
        (void)game::BuffConfig::Parse(engine::AssetReader(buff, "buffs/Armour.json", "Armour", nullptr));
        FAIL() << "an English description loaded";
    } catch (const engine::AssetError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("buffs/Armour.json"), std::string::npos) << message;
        EXPECT_NE(message.find("description"), std::string::npos) << message;
        EXPECT_NE(message.find("U+0046 'F'"), std::string::npos) << message;
    }
    const nlohmann::json commander = {
        {"icons", {"commander_star"}}, {"firstWords", {"Сталевий"}}, {"secondWords", {"Сокіл", "Wolf"}}};
    EXPECT_THROW((void)game::CommanderConfig::Parse(
                     engine::AssetReader(commander, "commander_configs/C.json", "C", nullptr)),
                 engine::AssetError);
    // A mission without a name of its own keeps the code's default, which is not authored content.
    const nlohmann::json mission = {{"description", "Розчистіть дорогу."}};
    EXPECT_NO_THROW(
        (void)game::LevelDescription::Parse(engine::AssetReader(mission, "missions/M.json", "M", nullptr)));
}

// Every text the shipped definitions give the player, read from the files themselves.
TEST(InterfaceText, ShippedContentIsWrittenInTheInterfaceAlphabetAndTheFontsDrawIt) {
    const std::set<std::string> authored = {"displayName", "description", "weaponTypeName",
                                            "ammoType",    "purpose",     "levelName",
                                            "firstWords",  "secondWords", "message"};
    int texts = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(engine::Paths::ContentDir() / "defs")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json file = nlohmann::json::parse(in);
        const std::string name = entry.path().filename().string();
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                                  const std::string& key) {
            if (j.is_object()) {
                for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), it.key());
            } else if (j.is_array()) {
                for (const auto& item : j) walk(item, key);
            } else if (j.is_string() && authored.contains(key)) {
                ++texts;
                EXPECT_EQ(game::FirstOutsideInterfaceAlphabet(j.get<std::string>()), 0)
                    << name << " " << key << ": " << j.get<std::string>();
            }
        };
        walk(file, "");
    }
    EXPECT_GT(texts, 100);

    for (const auto& font : {engine::Font::Default(), engine::Font::DefaultBold()}) {
        ASSERT_NE(font, nullptr);
        for (char32_t c : game::InterfaceAlphabet()) EXPECT_TRUE(font->HasGlyph(c)) << static_cast<int>(c);
    }
}

}  // namespace
