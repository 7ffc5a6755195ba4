#include "scenes/mission/MissionContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/LauncherShooters.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/mission/LevelManager.h"
#include "game/rendering/WorldAOBaker.h"
#include "game/startup/GameServices.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/mission/MissionScene.h"
#include "tests/support/EngineFixture.h"

namespace scenes {
namespace {

class MissionContentTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game::InstallGameServices();
        RegisterMissionContent(engine::AssetDatabase::Default());
    }
};

// Every shipped mission loads and fields what its layout lists.
TEST_F(MissionContentTest, ShippedLayoutsLoadAndBuildTheirUnits) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    const auto names = db.Names(kMissionLayoutKind);
    ASSERT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto layout = db.Load<MissionLayout>(kMissionLayoutKind, name);
        ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
        EXPECT_FALSE(layout.Value()->enemies.empty());
        EXPECT_FALSE(layout.Value()->allies.empty());
    }
    auto templates = db.LoadAll<UnitTemplateDef>(kUnitTemplateKind);
    ASSERT_TRUE(templates.Ok()) << templates.ErrorMessage();

    auto first = db.Load<MissionLayout>(kMissionLayoutKind, "Level_01");
    ASSERT_TRUE(first.Ok());
    BuildMissionFromLayout(*first.Value());
    Step(2);
    EXPECT_EQ(game::EnemyRegistry::All().size(), first.Value()->enemies.size());
    EXPECT_EQ(game::AllyRegistry::AliveCount(), static_cast<int>(first.Value()->allies.size()));

    // The AO bake takes the ground and the props, never a unit.
    auto bakers = engine::FindAll<game::WorldAOBaker>();
    ASSERT_EQ(bakers.size(), 1u);
    const game::WorldAOBaker& baker = *bakers[0];
    std::vector<std::string> roots;
    for (const auto& r : baker.bakeRoots) roots.push_back(r ? r->name : "(gone)");
    EXPECT_EQ(roots, (std::vector<std::string>{"Battlefield", "Props"}));
    ASSERT_FALSE(game::EnemyRegistry::All().empty());
    for (const engine::Ref<engine::GameObject>& root : baker.bakeRoots) {
        ASSERT_TRUE(root);
        for (const auto& e : game::EnemyRegistry::All()) {
            ASSERT_TRUE(e.Get());
            for (const engine::Transform* t = &e.Get()->transform(); t; t = t->parent())
                EXPECT_NE(t, &root->transform()) << e.Get()->gameObject().name;
        }
    }
    std::vector<std::string> excluded;
    for (const auto& r : baker.excludeObjects) excluded.push_back(r ? r->name : "(gone)");
    EXPECT_EQ(excluded, (std::vector<std::string>{"Allies", "Enemies"}));
}

// The launchers find their moving parts on their models: turret, holders and launch points; carrier,
// erector, canister, launch point and boosters.
TEST_F(MissionContentTest, LaunchersAreWiredToTheirModelsParts) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    for (const char* mission : {"Level_05", "Level_06"}) {
        auto layout = db.Load<MissionLayout>(kMissionLayoutKind, mission);
        ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
        BuildMissionFromLayout(*layout.Value());
    }
    Step(2);
    const auto* aa = engine::FindFirst<game::AARocketEnemyShooter>();
    ASSERT_NE(aa, nullptr);
    EXPECT_NE(aa->turret.Get(), nullptr);
    EXPECT_NE(aa->leftRocketHolder.Get(), nullptr);
    EXPECT_NE(aa->rightRocketHolder.Get(), nullptr);
    EXPECT_NE(aa->leftLaunchPoint.Get(), nullptr);
    EXPECT_NE(aa->rightLaunchPoint.Get(), nullptr);
    EXPECT_EQ(aa->rocketCount, 12);
    EXPECT_NE(aa->rocketWeaponConfig, nullptr);
    EXPECT_NE(aa->salvoStartSound, nullptr);
    EXPECT_NE(aa->rocketLaunchSound, nullptr);
    const auto* launcher = engine::FindFirst<game::BallisticMissileEnemyShooter>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_NE(launcher->slidingPartWithBarrel.Get(), nullptr);
    EXPECT_NE(launcher->barrel.Get(), nullptr);
    EXPECT_NE(launcher->slidingPart.Get(), nullptr);
    EXPECT_NE(launcher->launchPoint.Get(), nullptr);
    EXPECT_EQ(launcher->launchBoostParticles.size(), 4u);  // fire and smoke at the mouth and the rear
    EXPECT_NE(launcher->deployStartSound, nullptr);
    EXPECT_NE(launcher->missileLaunchSound, nullptr);
}

// A designer's slip names the file, the field and the reason, and builds nothing.
TEST_F(MissionContentTest, BrokenLayoutsNameTheirFieldAndReason) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "korvanth-layouts";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / kMissionLayoutKind);
    std::filesystem::copy(engine::Paths::ContentDir() / "defs" / kUnitTemplateKind, root / kUnitTemplateKind);
    std::filesystem::copy(engine::Paths::ContentDir() / "defs" / "ammo_configs", root / "ammo_configs");
    std::filesystem::copy(engine::Paths::ContentDir() / "defs" / "weapons", root / "weapons");
    std::filesystem::copy(engine::Paths::ContentDir() / "defs" / "enemy_weapons", root / "enemy_weapons");
    std::filesystem::copy(engine::Paths::ContentDir() / "defs" / "sounds", root / "sounds");

    const std::string base = R"("terrain": {"size": 200}, "ammoConfig": "Level01Ammo",
        "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10]},
        "allies": [{"template": "AllySoldier", "at": [0, -10]}],
        "paths": [{"name": "road", "points": [[0, 60], [0, 20]]}])";
    const struct {
        const char* name;
        std::string body;
        const char* expected;
    } cases[] = {
        {"unknown template", base + R"(, "enemies": [{"template": "Dragon", "at": [0, 40]}])", "template"},
        {"ally as enemy", base + R"(, "enemies": [{"template": "AllySoldier", "at": [0, 40]}])",
         "is not an enemy"},
        {"missing path", base + R"(, "enemies": [{"template": "EnemyTank", "path": "river"}])",
         "no path called"},
        {"off the field", base + R"(, "enemies": [{"template": "EnemyTank", "at": [0, 400]}])", "outside"},
        {"unknown signal", base + R"(, "enemies": [{"template": "EnemyTank", "path": "road",
             "timeline": [{"time": 1, "signal": "charge"}]}])",
         "unknown signal"},
        {"negative time", base + R"(, "enemies": [{"template": "EnemyTank", "path": "road",
             "timeline": [{"time": -1, "signal": "shoot"}]}])",
         "time"},
        {"inactive for ever",
         base + R"(, "enemies": [{"template": "EnemyTank", "path": "road", "startsInactive": true}])",
         "activate"},
        {"no enemies", base + R"(, "enemies": [])", "enemies"},
        {"a tank told to detonate", base + R"(, "enemies": [{"template": "EnemyTank", "path": "road",
             "timeline": [{"time": 30, "signal": "detonate"}]}])",
         "does not detonate"},
        {"zoom wider than the view",
         R"("terrain": {"size": 200}, "ammoConfig": "Level01Ammo",
            "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10], "fieldOfView": 40, "zoom": [60]},
            "allies": [{"template": "AllySoldier", "at": [0, -10]}],
            "enemies": [{"template": "EnemyTank", "at": [0, 40]}])",
         "zoom"},
        {"a sound layout", base + R"(, "enemies": [{"template": "EnemyTank", "at": [0, 40]}])", nullptr},
        {"bad heading", base + R"(, "enemies": [{"template": "EnemyTank", "at": [0, 40], "heading": 900}])",
         "heading"},
        {"salvo rockets on a tank",
         base + R"(, "enemies": [{"template": "TankWithSalvoRockets", "at": [0, 40]}])", "rocket holders"},
        {"missiles past the carrier's limit",
         base + R"(, "enemies": [{"template": "OverloadedCarrier", "at": [0, 40]}])", "salvoCount"},
    };
    std::ofstream(root / kUnitTemplateKind / "TankWithSalvoRockets.json")
        << R"({"side": "enemy", "visual": "tank", "weapon": {"kind": "aa_rockets", "definition": "EnemyAntiAirRocket"}})";
    std::ofstream(root / kUnitTemplateKind / "OverloadedCarrier.json")
        << R"({"side": "enemy", "visual": "ballistic_launcher", "weapon": {"kind": "ballistic_missile",
              "definition": "EnemyBallisticMissile", "salvoCount": 40}})";
    engine::AssetDatabase db(root);
    game::InstallGameServices();
    RegisterMissionContent(db);
    db.RegisterKind<game::SoundEvent>("sounds", &game::SoundEvent::Parse);
    game::WeaponConfigBase::RegisterDefinitions(db);
    game::LevelAmmoConfig::RegisterDefinitions(db);
    game::RegisterEnemyWeaponDefinitions(db);
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "Case" + std::to_string(index++);
        std::ofstream(root / kMissionLayoutKind / (name + ".json")) << "{" << c.body << "}";
        auto loaded = db.Load<MissionLayout>(kMissionLayoutKind, name);
        if (!c.expected) {
            EXPECT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
            continue;
        }
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(name + ".json"), std::string::npos) << loaded.ErrorMessage();
        EXPECT_NE(loaded.ErrorMessage().find(c.expected), std::string::npos) << loaded.ErrorMessage();
    }
    std::filesystem::remove_all(root);
}

// A scene whose layout does not load says so on screen and in the log, instead of an empty battlefield.
TEST_F(MissionContentTest, AMissionWithoutALayoutShowsWhy) {
    engine::SceneManager::RegisterScene("Level_99", 99, BuildMissionScene);
    (void)engine::SceneManager::LoadSceneAsync("Level_99", engine::LoadSceneMode::Single);
    Step(2);
    EXPECT_TRUE(log.Contains("Mission: "));
    EXPECT_TRUE(log.Contains("Level_99"));
    EXPECT_EQ(engine::FindFirst<game::LevelManager>(), nullptr);
    EXPECT_NE(engine::FindFirst<engine::Text>(), nullptr);
}

}  // namespace
}  // namespace scenes
