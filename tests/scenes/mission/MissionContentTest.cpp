#include "scenes/mission/MissionContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/SoundEvent.h"
#include "game/battle/AllyRegistry.h"
#include "game/battle/EnemyKillerDisplay.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/LauncherShooters.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/battle/Projectile.h"
#include "game/mission/LevelManager.h"
#include "game/rendering/QualityLevels.h"
#include "game/rendering/WorldAOBaker.h"
#include "game/startup/GameServices.h"
#include "game/weapons/WeaponConfigBase.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionScene.h"
#include "tests/support/EngineFixture.h"

namespace scenes {
namespace {

using engine::Vec3;

class MissionContentTest : public testing_support::EngineTest {
protected:
    // The base fixture comes first, then the services, then the mission kinds: a test body can
    // load layouts from the default database at once.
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

// The defeat close-up names the enemy that killed the last ally: every enemy template carries its title and
// line in the interface's language, and a mission's enemies take them.
// From the drone's camera the shadows must reach the ground it looks at, unfaded and inside the map, at
// every level that has shadows, with texels small enough for a vehicle's shadow to keep its shape.
TEST_F(MissionContentTest, EveryLevelWithShadowsCastsThemWhereTheDroneLooks) {
    namespace render = engine::render;
    render::QualitySettings::Reset();
    game::InstallQualityLevels();
    auto& db = engine::AssetDatabase::Default();
    const engine::Vec3 sunDirection = engine::math::Euler(32.f, 325.f, 0.f) * engine::Vec3(0.f, 0.f, 1.f);
    int shadowed = 0;
    for (int level = 0; level < render::QualitySettings::levelCount(); ++level) {
        render::QualitySettings::SetQualityLevel(level);
        const render::PipelineSettings& p = *render::GraphicsSettings::ActivePipeline();
        if (p.shadowDistance <= 0.f) continue;
        ++shadowed;
        for (const std::string& name : db.Names(kMissionLayoutKind)) {
            auto layout = db.Load<MissionLayout>(kMissionLayoutKind, name);
            ASSERT_TRUE(layout) << name;
            const MissionLayout& l = *layout.Value();
            SCOPED_TRACE(name + " at " + p.name);
            const engine::Mat4 view = glm::lookAt(l.cameraPosition, l.lookAt, engine::Vec3(0.f, 1.f, 0.f));
            // The widest phone the game ships for: 20:9.
            const engine::Mat4 projection =
                glm::perspective(glm::radians(l.fieldOfView), 20.f / 9.f, 0.5f, 900.f);
            const float distance = glm::length(l.lookAt - l.cameraPosition);
            // As the mission's camera takes it.
            const float reach = p.shadowDistance * game::ShadowDistanceScaleFor(distance);
            const render::ShadowFit fit = render::FitShadowToView(view, projection, 0.5f, 900.f, reach,
                                                                  sunDirection, p.shadowResolution);
            ASSERT_TRUE(fit.valid);
            EXPECT_LT(distance * 1.15f, reach * 0.85f) << "the shadows fade before the aim point";
            const engine::Vec4 s = fit.projection * fit.view * engine::Vec4(l.lookAt, 1.f);
            EXPECT_LT(std::abs(s.x), 1.f);
            EXPECT_LT(std::abs(s.y), 1.f);
            // A metre at 70 m is about ten pixels of a 2400 x 1080 screen: 0.35 m texels at 70 m are three.
            EXPECT_LT(fit.texelWorld, 0.005f * distance) << fit.texelWorld;
        }
    }
    EXPECT_EQ(shadowed, 4);
    render::QualitySettings::Reset();
}

TEST_F(MissionContentTest, EveryEnemyTemplateNamesItselfForTheDefeatCloseUp) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    int enemies = 0;
    for (const std::string& name : db.Names(kUnitTemplateKind)) {
        SCOPED_TRACE(name);
        auto def = db.Load<UnitTemplateDef>(kUnitTemplateKind, name);
        ASSERT_TRUE(def.Ok()) << def.ErrorMessage();
        if (def.Value()->side != UnitSide::Enemy) continue;
        ++enemies;
        const std::string& title = def.Value()->displayTitle;
        EXPECT_FALSE(title.empty());
        EXPECT_FALSE(def.Value()->displaySubtitle.empty());
        EXPECT_NE(title, name);  // a text for the player, not the object's name
        // Ukrainian: the title's letters are Cyrillic (two-byte UTF-8 from 0xD0 to 0xD3)
        EXPECT_TRUE(!title.empty() && static_cast<unsigned char>(title[0]) >= 0xD0 &&
                    static_cast<unsigned char>(title[0]) <= 0xD3)
            << title;
    }
    EXPECT_GE(enemies, 7);

    auto first = db.Load<MissionLayout>(kMissionLayoutKind, "Level_01");
    ASSERT_TRUE(first.Ok());
    BuildMissionFromLayout(*first.Value());
    Step(2);
    ASSERT_FALSE(game::EnemyRegistry::All().empty());
    for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
        const game::EnemyUnit* enemy = entry.Get();
        ASSERT_NE(enemy, nullptr);
        const auto* display = enemy->GetComponent<game::EnemyKillerDisplay>();
        ASSERT_NE(display, nullptr) << enemy->gameObject().name;
        EXPECT_FALSE(display->displayTitle.empty());
    }
}

// The launchers find their moving parts on their models: turret, holders and launch points; carrier,
// erector, canister, launch point and boosters.
TEST_F(MissionContentTest, LaunchersAreWiredToTheirModelsParts) {
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    // Both missions are built into the same scene, so one search for each launcher type covers the
    // two layouts together.
    for (const char* mission : {"Level_05", "Level_06"}) {
        auto layout = db.Load<MissionLayout>(kMissionLayoutKind, mission);
        ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
        BuildMissionFromLayout(*layout.Value());
    }
    Step(2);
    // Finding the component proves only that a launcher was built. The references below are null
    // when a part was not found on its model, which is why each one is checked.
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

// A launcher is there to hurt: in every shipped layout, each launcher's rockets or missiles come down within
// their blast radius of the ally (or the spot where the ally stood) that the salvo was aimed at, not on a
// ridge in front of the launcher. One case per layout, so that ctest runs them side by side; each names the
// launchers that fire in it, so that a salvo check with nothing to check fails.
struct LauncherLayout {
    const char* name;
    int launchers;  // that fire within the 80 s watched
    friend void PrintTo(const LauncherLayout& l, std::ostream* os) { *os << l.name; }
};
constexpr LauncherLayout kLauncherLayouts[] = {
    {"Level_01", 0}, {"Level_02", 0}, {"Level_03", 0}, {"Level_04", 0}, {"Level_05", 4},      {"Level_06", 2},
    {"Level_07", 0}, {"Level_08", 1}, {"Level_09", 3}, {"Level_10", 0}, {"TutorialScene", 0},
};

TEST_F(MissionContentTest, TheSalvoCasesCoverEveryShippedLayoutAndNineLaunchers) {
    std::vector<std::string> names = engine::AssetDatabase::Default().Names(kMissionLayoutKind);
    std::vector<std::string> cases;
    int launchers = 0;
    for (const LauncherLayout& l : kLauncherLayouts) {
        cases.push_back(l.name);
        launchers += l.launchers;
    }
    std::sort(names.begin(), names.end());
    std::sort(cases.begin(), cases.end());
    EXPECT_EQ(names, cases);
    EXPECT_GE(launchers, 9);
}

class LauncherSalvoTest : public MissionContentTest, public testing::WithParamInterface<LauncherLayout> {};

TEST_P(LauncherSalvoTest, EveryLaunchersSalvoReachesTheAllyItAimsAt) {
    const LauncherLayout& param = GetParam();
    const std::string name = param.name;
    int launchersChecked = 0;
    RegisterBattleTemplates();     // the shots' pools
    engine::Random::InitState(7);  // the arcs' scatter, the same whatever ran before
    auto layout = engine::AssetDatabase::Default().Load<MissionLayout>(kMissionLayoutKind, name);
    ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
    const bool hasLauncher =
        std::any_of(layout.Value()->enemies.begin(), layout.Value()->enemies.end(), [](const auto& e) {
            return e.placement.unit && e.placement.unit->hasWeapon &&
                   (e.placement.unit->weapon.kind == EnemyWeaponKind::AntiAirRockets ||
                    e.placement.unit->weapon.kind == EnemyWeaponKind::BallisticMissile);
        });
    if (!hasLauncher) {
        EXPECT_EQ(param.launchers, 0);
        return;
    }
    SCOPED_TRACE(name);
    BuildMissionFromLayout(*layout.Value());
    Step();
    struct Shots {
        std::vector<Vec3> targets;  // each salvo's aim
        std::vector<Vec3> ends;     // where each rocket's flight ended
        float radius = 0.f;
        std::string name;
    };
    std::map<const engine::GameObject*, Shots> byLauncher;
    for (game::LauncherShooterBase* l : engine::FindAll<game::LauncherShooterBase>()) {
        Shots& s = byLauncher[&l->GetInstigatorRoot()];
        s.radius = l->rocketWeaponConfig ? l->rocketWeaponConfig->splashRadius : 0.f;
        s.name = l->GetInstigatorRoot().name;
    }
    std::map<game::Projectile*, bool> flying;
    for (int frame = 0; frame < 80 * 60; ++frame) {  // the latest salvo of a layout starts at 66 s
        Step();
        for (game::LauncherShooterBase* l : engine::FindAll<game::LauncherShooterBase>()) {
            const std::optional<Vec3>* aim = nullptr;
            if (auto* aa = dynamic_cast<game::AARocketEnemyShooter*>(l)) aim = &aa->SalvoTargetPosition();
            if (auto* bm = dynamic_cast<game::BallisticMissileEnemyShooter*>(l))
                aim = &bm->SalvoTargetPosition();
            if (!aim || !aim->has_value()) continue;
            std::vector<Vec3>& targets = byLauncher[&l->GetInstigatorRoot()].targets;
            if (targets.empty() || engine::math::Distance(targets.back(), **aim) > 0.01f)
                targets.push_back(**aim);
        }
        for (game::Projectile* p : engine::FindAll<game::Projectile>()) {
            const bool inFlight = !p->RemovalStarted();
            bool& was = flying[p];
            if (was && !inFlight) {
                if (auto it = byLauncher.find(p->DamageInstigator()); it != byLauncher.end())
                    it->second.ends.push_back(p->transform().position());
            }
            was = inFlight;
        }
    }
    for (const auto& [root, shots] : byLauncher) {
        SCOPED_TRACE(shots.name);
        if (shots.ends.empty()) continue;  // killed before it fired
        ++launchersChecked;
        ASSERT_FALSE(shots.targets.empty());
        int reached = 0;
        for (const Vec3& end : shots.ends) {
            float nearest = std::numeric_limits<float>::infinity();
            for (const Vec3& target : shots.targets)  // across the ground: the aim is at chest height
                nearest = std::min(nearest, std::hypot(end.x - target.x, end.z - target.z));
            if (nearest <= shots.radius) ++reached;
        }
        // Arcs scatter: a quarter of the rockets at least (a third to nine tenths, as shipped) come down
        // on the target; a launcher that bombs its own cover lands none there.
        EXPECT_GE(reached * 4, static_cast<int>(shots.ends.size()))
            << reached << " of " << shots.ends.size() << " within " << shots.radius << " m; first ended at ("
            << shots.ends.front().x << ", " << shots.ends.front().y << ", " << shots.ends.front().z << ")";
    }
    EXPECT_GE(launchersChecked, param.launchers);
}

INSTANTIATE_TEST_SUITE_P(MissionContent, LauncherSalvoTest, testing::ValuesIn(kLauncherLayouts),
                         [](const testing::TestParamInfo<LauncherLayout>& layout) {
                             return std::string(layout.param.name);
                         });

// Level_04's engines: the two escorting helicopters are heard from the start, the late sweep only once it
// comes into play at 32 s; each rotor is placed where its helicopter is.
TEST_F(MissionContentTest, AUnitsLoopStartsWhenTheUnitComesIntoPlay) {
    RegisterBattleTemplates();
    auto layout = engine::AssetDatabase::Default().Load<MissionLayout>(kMissionLayoutKind, "Level_04");
    ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
    BuildMissionFromLayout(*layout.Value());
    game::GameAudioManager& audio = game::GameAudioManager::Instance();
    const int before = audio.LoopCount();  // the battlefield's ambience, when the scene has one
    Step(60);
    EXPECT_EQ(audio.LoopCount() - before, 2);
    EXPECT_EQ(audio.ActiveInCategory(game::AudioCategory::Special), 2);
    Step(30 * 60);  // 31 s: still out of play
    EXPECT_EQ(audio.LoopCount() - before, 2);
    Step(2 * 60);
    EXPECT_EQ(audio.LoopCount() - before, 3);
}

// The helicopters' chin gun is the plain mounted gun: it fires along its mount without turning the airframe.
TEST_F(MissionContentTest, TheHelicoptersFireTheirMountedGunAtTheAllies) {
    RegisterBattleTemplates();
    auto heli = engine::AssetDatabase::Default().Load<UnitTemplateDef>(kUnitTemplateKind, "EnemyHelicopter");
    ASSERT_TRUE(heli.Ok()) << heli.ErrorMessage();
    EXPECT_EQ(heli.Value()->weapon.kind, EnemyWeaponKind::Gun);
    auto layout = engine::AssetDatabase::Default().Load<MissionLayout>(kMissionLayoutKind, "Level_04");
    ASSERT_TRUE(layout.Ok()) << layout.ErrorMessage();
    BuildMissionFromLayout(*layout.Value());
    std::vector<game::EnemyShooter*> guns;
    for (const game::EnemyRegistry::Entry& entry : game::EnemyRegistry::All()) {
        game::EnemyUnit* unit = entry.Get();
        if (!unit) continue;
        if (auto* gun = unit->GetComponent<game::EnemyShooter>()) {
            guns.push_back(gun);
            EXPECT_EQ(unit->GetComponent<game::SoldierEnemyShooter>(), nullptr) << unit->gameObject().name;
        }
    }
    ASSERT_EQ(guns.size(), 3u);  // Level_04's three helicopters
    Step(40 * 60);               // the last one comes into play at 32 s
    int fired = 0;
    for (game::EnemyShooter* gun : guns) fired += gun->LastFireTime() > 0.0;
    EXPECT_GE(fired, 2);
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
    const std::string huge(3'000'000, 'x');
    // `n` copies of `item`, comma-separated, in brackets.
    const auto list = [](std::size_t n, const std::string& item) {
        std::string out = "[";
        for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
        return out + "]";
    };
    const std::string tank = R"({"template": "EnemyTank", "at": [0, 40]})";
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
        // Names and values from the file are quoted short, whatever their length.
        {"a huge template name", base + R"(, "enemies": [{"template": ")" + huge + R"(", "at": [0, 40]}])",
         "(3000000 bytes)\" is not a valid asset name"},
        {"a huge path name", base + R"(, "enemies": [{"template": "EnemyTank", "path": ")" + huge + R"("}])",
         "no path called \"xxxx"},
        {"a huge signal",
         base + R"(, "enemies": [{"template": "EnemyTank", "path": "road",
             "timeline": [{"time": 1, "signal": ")" +
             huge + R"("}]}])",
         "unknown signal \"xxxx"},
        // Every list past its bound is refused before anything of it is built.
        {"65 enemies", base + R"(, "enemies": )" + list(65, tank),
         "'enemies': holds 65 entries; a list holds at most 64"},
        {"100,000 enemies", base + R"(, "enemies": )" + list(100'000, tank),
         "'enemies': holds 100000 entries"},
        {"20,000 copses",
         R"("terrain": {"size": 200, "copses": )" + list(20'000, "[1, 2]") +
             R"(}, "ammoConfig": "Level01Ammo",
            "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10]}, "enemies": [)" +
             tank + "]",
         "'terrain.copses': holds 20000 entries"},
        {"65 props",
         base + R"(, "enemies": [)" + tank + R"(], "props": )" +
             list(65, R"({"template": "Barrel", "at": [0, 1]})"),
         "'props': holds 65"},
        {"a path of 65 points",
         R"("terrain": {"size": 200}, "ammoConfig": "Level01Ammo",
            "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10]},
            "allies": [{"template": "AllySoldier", "at": [0, -10]}],
            "paths": [{"name": "road", "points": )" +
             list(65, "[0, 1]") + R"(}], "enemies": [)" + tank + "]",
         "'paths[0].points': holds 65"},
        {"a timeline of 65 signals",
         base + R"(, "enemies": [{"template": "EnemyTank", "path": "road", "timeline": )" +
             list(65, R"({"time": 1, "signal": "shoot"})") + "}]",
         "'enemies[0].timeline': holds 65"},
        {"hedges too long together",
         R"("terrain": {"size": 200, "hedges": )" + list(64, R"({"points": [[-140, -140], [140, 140]]})") +
             R"(}, "ammoConfig": "Level01Ammo", "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10]},
            "allies": [{"template": "AllySoldier", "at": [0, -10]}], "enemies": [)" +
             tank + "]",
         "m together; at most 3000 m"},
        {"64 enemies", base + R"(, "enemies": )" + list(64, tank), nullptr},
        {"a huge ammunition name", R"("terrain": {"size": 200}, "ammoConfig": ")" + huge + R"(",
            "drone": {"position": [0, 30, -40], "lookAt": [0, 0, 10]},
            "enemies": [{"template": "EnemyTank", "at": [0, 40]}])",
         "(3000000 bytes)"},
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
        EXPECT_NE(loaded.ErrorMessage().find(c.expected), std::string::npos)
            << loaded.ErrorMessage().substr(0, 500);
        EXPECT_LT(loaded.ErrorMessage().size(), 1000u) << loaded.ErrorMessage().substr(0, 500);
    }
    std::filesystem::remove_all(root);
}

// A scene whose layout does not load says so on screen and in the log, instead of an empty battlefield.
TEST_F(MissionContentTest, AMissionWithoutALayoutShowsWhy) {
    // Uses the same builder as real missions under a name that has no layout, so the failure
    // happens inside the builder, after the scene itself was found.
    engine::SceneManager::RegisterScene("Level_99", 99, BuildMissionScene);
    (void)engine::SceneManager::LoadSceneAsync("Level_99", engine::LoadSceneMode::Single);
    // The load is asynchronous; these steps let it finish and the scene build.
    Step(2);
    EXPECT_TRUE(log.Contains("Mission: "));
    EXPECT_TRUE(log.Contains("Level_99"));
    // No manager means no mission was started, and the text found next is what the player sees
    // instead.
    EXPECT_EQ(engine::FindFirst<game::LevelManager>(), nullptr);
    EXPECT_NE(engine::FindFirst<engine::Text>(), nullptr);
}

}  // namespace
}  // namespace scenes
