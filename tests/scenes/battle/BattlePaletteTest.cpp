/*
 * Tests the colour palette from two sides. The shipped "Battlefield" asset must give a colour to
 * each paint, and the material PaintMaterial returns must carry exactly that colour. Small JSON
 * files written to a scoped folder must then either fail to load with a useful message or load
 * with a warning. Both tests go through an AssetDatabase that parses with PaletteDef::Parse: the
 * shared default one for the shipped asset, a fresh one per case for the written files.
 */
#include "scenes/battle/BattlePalette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Material.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace scenes::battle {
namespace {

class BattlePaletteTest : public testing_support::EngineTest {};

TEST_F(BattlePaletteTest, TheShippedPaletteNamesEveryPaintAndTheMaterialsTakeItsColours) {
    auto& db = engine::AssetDatabase::Default();
    // The default database is shared across the process, so the kind is registered only if nothing
    // has done so yet.
    if (!db.HasKind("palettes")) db.RegisterKind<PaletteDef>("palettes", &PaletteDef::Parse);
    auto palette = db.Load<PaletteDef>("palettes", "Battlefield");
    ASSERT_TRUE(palette) << palette.ErrorMessage();
    for (std::size_t i = 0; i < PaletteDef::kCount; ++i) {
        SCOPED_TRACE(PaintName(static_cast<Paint>(i)));
        // This has to stop the test on failure, because the comparison below dereferences the
        // optional.
        ASSERT_TRUE(palette.Value()->colors[i].has_value());
        const auto material = PaintMaterial(static_cast<Paint>(i));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->color(), *palette.Value()->colors[i]);
    }
    // Friend and foe accents are far apart: blue against red.
    const engine::Vec4 blue = *palette.Value()->colors[static_cast<std::size_t>(Paint::AllyBlue)];
    const engine::Vec4 red = *palette.Value()->colors[static_cast<std::size_t>(Paint::EnemyRed)];
    // x is red and z is blue, so a margin of 0.4 is 102 steps of 255.
    EXPECT_GT(blue.z, blue.x + 0.4f);
    EXPECT_GT(red.x, red.z + 0.4f);
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(BattlePaletteTest, BadColoursFailNamingTheFileAndThePaintAndUnknownPaintsAreReported) {
    struct Case {
        const char* json;
        const char* error;  // empty: loads
        const char* warning;
    };
    const Case cases[] = {
        {R"({"colors": {"AllySand": "#12345"}})", "AllySand", ""},
        {R"({"colors": {"EnemyRed": "#GG0000"}})", "EnemyRed", ""},
        {R"({"emission": {"AllyBlue": 3}})", "AllyBlue", ""},
        {R"({"colors": {"AllySand": "#102030", "AllySnad": "#FFFFFF"}})", "", "AllySnad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        testing_support::ScopedDataFolder folder;
        std::filesystem::create_directories(folder.Dir() / "palettes");
        // The stream is a temporary: it closes at the end of this statement, so the text is on
        // disk before the load.
        std::ofstream(folder.Dir() / "palettes" / "Test.json") << c.json;
        engine::AssetDatabase db(folder.Dir());
        db.RegisterKind<PaletteDef>("palettes", &PaletteDef::Parse);
        // Cleared so that a line logged for an earlier case can't satisfy this one's check.
        log.Clear();
        auto loaded = db.Load<PaletteDef>("palettes", "Test");
        if (*c.error) {
            ASSERT_FALSE(loaded);
            EXPECT_NE(loaded.ErrorMessage().find("Test.json"), std::string::npos) << loaded.ErrorMessage();
            EXPECT_NE(loaded.ErrorMessage().find(c.error), std::string::npos) << loaded.ErrorMessage();
        } else {
            ASSERT_TRUE(loaded) << loaded.ErrorMessage();
            const auto sand = loaded.Value()->colors[static_cast<std::size_t>(Paint::AllySand)];
            ASSERT_TRUE(sand.has_value());
            // The green byte of #102030 is 0x20, which is 32, so the channel is 32 / 255, about
            // 0.125.
            EXPECT_NEAR(sand->y, 32.f / 255.f, 1e-6f);
            // A paint the file leaves out stays empty instead of getting a default colour.
            EXPECT_FALSE(loaded.Value()->colors[static_cast<std::size_t>(Paint::AllyOlive)].has_value());
            EXPECT_TRUE(log.Contains(c.warning));
        }
    }
}

}  // namespace
}  // namespace scenes::battle
