/*
 * Loads the game's own definition files through AssetDatabase and holds them against the rules of
 * the code that uses them, so a bad edit to the content fails here. The fixture registers the
 * progress and weapon types before anything is loaded, and the tests then read the catalogs and
 * search the log for complaints about keys or ranges. The last test needs no files: it sets weapon
 * fields by hand and checks the values derived from them.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Paths.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/GameScenes.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/ProgressDefinitions.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/game/progress/ProgressTestSupport.h"

using namespace game;

namespace {

class ContentDefinitionsTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        RegisterProgressDefinitions(db);
        WeaponConfigBase::RegisterDefinitions(db);
    }
    // Reads from the real content directory, not from the temporary data folder that holds the
    // saves.
    engine::AssetDatabase db{engine::Paths::ContentDir() / "defs"};
};

}  // namespace

TEST_F(ContentDefinitionsTest, MissionCatalogHasTenPlayableMissions) {
    auto catalog = db.Load<LevelsConfig>("mission_catalogs", LevelsConfig::DefaultAssetName);
    ASSERT_TRUE(catalog.Ok()) << catalog.ErrorMessage();
    const LevelsConfig& c = *catalog.Value();
    ASSERT_EQ(c.Count(), 10);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        // GetLevel takes an index from 0, while the scene name and unlock calls take the mission
        // number from 1.
        const LevelDescription* d = c.GetLevel(level - 1);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->LevelName().empty());
        EXPECT_FALSE(d->Description().empty());
        // The scene name is held in the catalog and also derived by GameScenes; the two must
        // agree.
        EXPECT_EQ(c.GetSceneNameForLevel(level), GameScenes::GetLevelSceneName(level));
        EXPECT_LE(d->TwoStarsMinHpPct(), d->ThreeStarsMinHpPct());
        // Every cumulative requirement can be met with three stars on each earlier mission.
        EXPECT_LE(d->StarsRequiredToUnlock(), 3 * (level - 1));
    }
    // Winning every mission with 3 stars in order opens the whole catalog.
    testing_support::MemoryProgressSave save;
    for (int level = 1; level <= 10; ++level) {
        // Asked before this mission's own stars are added: mission 4 has to open with the 9 stars
        // of missions 1 to 3.
        EXPECT_TRUE(c.IsLevelUnlocked(level, &save)) << level;
        save.best[level] = 3;
    }
    // A misspelt key in a definition does not make the load fail; it shows up as a message in the
    // log.
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(ContentDefinitionsTest, BuffsCoverEveryIdAndTheTutorialBuffIsFree) {
    auto catalog = db.Load<BuffCatalog>("buff_catalogs", BuffCatalog::DefaultAssetName);
    ASSERT_TRUE(catalog.Ok()) << catalog.ErrorMessage();
    // As many entries as there are ids, and each id found below, means that no buff is missing or
    // listed twice.
    ASSERT_EQ(catalog.Value()->Count(), kBuffIdCount);
    for (int id = 0; id < kBuffIdCount; ++id) {
        const BuffConfig* b = catalog.Value()->FindById(static_cast<BuffId>(id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->Description().empty());
        EXPECT_GE(b->DurationSeconds(), 60.f);
    }
    EXPECT_GT(catalog.Value()->FindById(BuffId::WeaponDamageBoost)->BoostMultiplier(), 1.f);
    EXPECT_LT(catalog.Value()->FindById(BuffId::EnemyWeakenedSpawn)->SpawnHealthFraction(), 1.f);

    // The tutorial buff is loaded by name as a single definition. It must be free and need no
    // stars, so a new player can have it.
    auto tutorial = db.Load<BuffConfig>("buffs", "TutorialBuff");
    ASSERT_TRUE(tutorial.Ok()) << tutorial.ErrorMessage();
    EXPECT_EQ(tutorial.Value()->BuffGetingType(), BuffConfig::BuffGetType::Free);
    EXPECT_EQ(tutorial.Value()->StarsRequiredToUnlock(), 0);
    EXPECT_FALSE(log.Contains("unknown key"));
}

TEST_F(ContentDefinitionsTest, WeaponsLoadAsTheirKindsAndFillTheDefaultLoadout) {
    auto all = db.LoadAll<WeaponConfigBase>(WeaponConfigBase::Kind);
    ASSERT_TRUE(all.Ok()) << all.ErrorMessage();
    ASSERT_EQ(all.Value().size(), 3u);

    // Indexed by projectile type. With exactly three weapons loaded, three filled places prove
    // that there is one of each type.
    std::vector<ArsenalWeaponSelection::WeaponRef> byType(3);
    for (const auto& w : all.Value()) byType[static_cast<int>(w->ProjectileType())] = w;
    ASSERT_NE(byType[0], nullptr);
    ASSERT_NE(byType[1], nullptr);
    ASSERT_NE(byType[2], nullptr);
    // A guided rocket is also a rocket, and answers its own kind.
    EXPECT_NE(std::dynamic_pointer_cast<const RocketWeaponConfig>(byType[2]), nullptr);
    EXPECT_EQ(byType[2]->ProjectileType(), ProjectileType::GuidedRocket);
    EXPECT_TRUE(byType[1]->HasSplash());
    EXPECT_FALSE(byType[0]->HasSplash());
    EXPECT_NE(std::dynamic_pointer_cast<const RocketWeaponConfig>(byType[1])->GetArcParams().bendCount, 0);

    // With no saved choice in this fresh progress, each drum slot must receive the weapon at the
    // same index of the list.
    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(&PlayerProgress::Instance(), byType,
                                                                  nullptr);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(slot), byType[slot]);
    EXPECT_FALSE(log.Contains("unknown key"));
    EXPECT_FALSE(log.Contains("is outside"));
}

// Uses plain TEST, as the weapon is built in memory and the save is passed in by hand.
TEST(WeaponDefinitions, FireIntervalSplashNameAndUnlockRules) {
    BulletWeaponConfig w;
    w.SetAssetName("MachineGun");
    w.fireRate = 0.f;
    // A fire rate of 0 must not divide by zero; the interval is capped at 10 s. A rate of 20 shots
    // gives 1 / 20 = 0.05 s.
    EXPECT_FLOAT_EQ(w.FireInterval(), 10.f);
    w.fireRate = 20.f;
    EXPECT_FLOAT_EQ(w.FireInterval(), 0.05f);
    w.enableSplash = true;
    w.splashRadius = 0.f;
    // Splash needs both the switch and a radius above 0.
    EXPECT_FALSE(w.HasSplash());
    EXPECT_EQ(w.DisplayName(), "MachineGun");

    EXPECT_TRUE(w.IsUnlockedByStars(nullptr, nullptr));
    EXPECT_EQ(w.GetStarsShortfallForUnlock(nullptr, nullptr), 0);
    w.starsRequiredToUnlock = 12;
    EXPECT_FALSE(w.IsUnlockedByStars(nullptr, nullptr));
    EXPECT_EQ(w.GetStarsShortfallForUnlock(nullptr, nullptr), 12);
    testing_support::MemoryProgressSave save;
    // Three missions with 3 stars plus a bonus of 2 make 11, one short of 12. Raising the bonus to
    // 3 closes the gap, and the shortfall stops at 0.
    save.best = {{1, 3}, {2, 3}, {3, 3}};
    save.bonus = 2;
    // Needed after each direct change to the save, because the star total is cached between calls.
    ProgressStarsCache::Invalidate();
    EXPECT_FALSE(w.IsUnlockedByStars(&save, nullptr));
    EXPECT_EQ(w.GetStarsShortfallForUnlock(&save, nullptr), 1);
    save.bonus = 3;
    ProgressStarsCache::Invalidate();
    EXPECT_TRUE(w.IsUnlockedByStars(&save, nullptr));
    EXPECT_EQ(w.GetStarsShortfallForUnlock(&save, nullptr), 0);
}
