/*
 * Tests the lookup, the game's own data and the file loading of a camera shake config. Configs
 * built in memory pin down how an identifier is matched and which profile a miss hands back. The
 * BattleCameraShake asset is then checked for an entry per requested identifier. Small JSON files
 * in a temporary folder go through an AssetDatabase, with the definitions registered first, to
 * show which mistakes stop a load and which values are only limited.
 */
#include "game/battle_ui/CameraShakeConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// Only the id and the duration are set, so the duration acts as a marker: the value that comes
// back tells which entry was matched.
CameraShakeEntry Entry(const char* id, float duration) {
    CameraShakeEntry e;
    e.id = id;
    e.profile.duration = duration;
    return e;
}

class CameraShakeConfigTest : public testing_support::EngineTest {};

}  // namespace

TEST_F(CameraShakeConfigTest, LooksUpTheFirstExactMatchElseReportsTheFallback) {
    CameraShakeConfig config;
    config.fallbackProfile.duration = 9.f;
    config.entries = {Entry("enemy.death", 0.25f), Entry("Enemy.Death", 0.5f), Entry("enemy.death", 0.75f)};
    struct Case {
        const char* id;
        bool found;
        float duration;
    };
    const Case cases[] = {
        {"enemy.death", true, 0.25f},  // the first of two equal ids
        {"Enemy.Death", true, 0.5f},   // case-sensitive
        {"ENEMY.DEATH", false, 9.f},  {"", false, 9.f}, {"   ", false, 9.f}, {"explosion.heavy", false, 9.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh profile each time, because it is checked after a miss too: TryGetProfile returns
        // false yet still fills it with the fallback, here marked by 9 seconds.
        CameraShakeProfile p;
        EXPECT_EQ(config.TryGetProfile(c.id, p), c.found);
        EXPECT_FLOAT_EQ(p.duration, c.duration);
    }
    CameraShakeConfig empty;
    CameraShakeProfile p;
    EXPECT_FALSE(empty.TryGetProfile("impact.generic", p));
    EXPECT_FLOAT_EQ(p.duration, 0.12f);
    EXPECT_FALSE(p.envelope.Keys().empty());  // the default eases out from 1 to 0
    EXPECT_FLOAT_EQ(p.envelope.Evaluate(0.f), 1.f);
    EXPECT_FLOAT_EQ(p.envelope.Evaluate(1.f), 0.f);
}

TEST_F(CameraShakeConfigTest, TheGamesConfigHasAProfileForEveryRequestedIdentifier) {
    auto config = CameraShakeConfig::LoadNamed("BattleCameraShake");
    ASSERT_NE(config, nullptr);
    for (const char* id :
         {CameraShakeIds::kMachineGunShot, CameraShakeIds::kBulletImpact, CameraShakeIds::kRocketImpact,
          CameraShakeIds::kHeavyExplosion, CameraShakeIds::kEnemyDeath, CameraShakeIds::kGeneric}) {
        SCOPED_TRACE(id);
        CameraShakeProfile p;
        ASSERT_TRUE(config->TryGetProfile(id, p));
        EXPECT_GE(p.duration, 0.01f);
        // One amplitude may be zero, but a profile with both at zero would play without moving the
        // camera.
        EXPECT_GT(p.positionAmplitude + p.rotationAmplitudeDeg, 0.f);
    }
    CameraShakeProfile heavy, shot;
    config->TryGetProfile(CameraShakeIds::kHeavyExplosion, heavy);
    config->TryGetProfile(CameraShakeIds::kMachineGunShot, shot);
    EXPECT_GT(heavy.positionAmplitude, shot.positionAmplitude);
    EXPECT_GT(heavy.duration, shot.duration);
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(CameraShakeConfigTest, BadFilesFailWithTheFileAndFieldOrAreHeldToTheirLimits) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "korvanth_shake_defs";
    // A run that stopped at a failed assertion leaves its folder behind, so it is cleared first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "camera_shakes");
    const auto write = [&](const char* name, const char* json) {
        // The stream is a temporary that closes at the end of the statement, so the text is
        // written out before the database reads it.
        std::ofstream(root / "camera_shakes" / name) << json;
    };
    write("Blank.json", R"({"entries": [{"id": "  "}]})");
    write("Typed.json", R"({"entries": [{"id": "a", "profile": {"duration": "long"}}]})");
    write("Linear.json", R"({"entries": [{"id": "a", "profile": {"duration": -4, "envelope": []}}]})");
    engine::AssetDatabase db(root);
    CameraShakeConfig::RegisterDefinitions(db);

    // The id holds two spaces: a blank id is an error, and the message has to name both the file
    // and the field.
    auto blank = db.Load<CameraShakeConfig>("camera_shakes", "Blank");
    ASSERT_FALSE(blank);
    EXPECT_NE(blank.ErrorMessage().find("Blank.json"), std::string::npos);
    EXPECT_NE(blank.ErrorMessage().find("id"), std::string::npos);
    auto typed = db.Load<CameraShakeConfig>("camera_shakes", "Typed");
    ASSERT_FALSE(typed);
    EXPECT_NE(typed.ErrorMessage().find("duration"), std::string::npos);

    // A duration of -4 is no error but is raised to 0.01, unlike the text value above, which is
    // not a number at all.
    auto linear = db.Load<CameraShakeConfig>("camera_shakes", "Linear");
    ASSERT_TRUE(linear) << linear.ErrorMessage();
    CameraShakeProfile p;
    ASSERT_TRUE(linear.Value()->TryGetProfile("a", p));
    EXPECT_FLOAT_EQ(p.duration, 0.01f);      // held to its floor
    EXPECT_TRUE(p.envelope.Keys().empty());  // an empty envelope: the shake fades linearly
    std::filesystem::remove_all(root);
}
