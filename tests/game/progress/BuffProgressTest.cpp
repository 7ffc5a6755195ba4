/*
 * Checks how a timed buff is started, stored and turned into the multipliers of a mission.
 * Activate writes an expiry second to the save and announces it, IsActive compares that second
 * with the clock, and CaptureForLevel freezes the active buffs into values that LevelBuffs hands
 * out until the next capture. The tests move time by setting now, which starts at kNow, so each
 * expected expiry is kNow plus a number of seconds.
 */
#include "game/progress/BuffProgress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"
#include "game/events/MetaEvents.h"
#include "game/progress/BuffCatalog.h"
#include "game/progress/FileBuffSave.h"
#include "game/progress/LevelBuffs.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::BuffCatalog;
using game::BuffConfig;
using game::BuffId;
using game::BuffProgress;
using game::LevelBuffs;
using testing_support::ProgressTest;
using testing_support::ScopedDataFolder;

namespace {

class BuffProgressTest : public ProgressTest {
protected:
    // Parses the file afresh on each call, so it shows what is on disk at that moment. Missing or
    // broken JSON makes parse throw, which fails the test.
    nlohmann::json BuffFile() {
        return nlohmann::json::parse(ScopedDataFolder::Read(folder->File("KorvanthBuffs.json")));
    }
};

// The spawn percentage matters just for EnemyWeakenedSpawn, so the other buffs can leave it at its
// default.
std::shared_ptr<BuffConfig> Buff(BuffId id, float boostPercent, float spawnPercent = 75.f) {
    auto b = std::make_shared<BuffConfig>();
    b->id = id;
    b->boostPercent = boostPercent;
    b->enemySpawnHealthPercent = spawnPercent;
    return b;
}

}  // namespace

TEST_F(BuffProgressTest, ActivateStoresExpiryPublishesAndDoesNotExtend) {
    std::vector<std::pair<BuffId, std::int64_t>> events;
    auto sub = game::MetaEvents::Subscribe<game::BuffActivatedEvent>(
        [&](const game::BuffActivatedEvent& e) { events.emplace_back(e.Id, e.ExpiryUnixSeconds); });

    EXPECT_TRUE(BuffProgress::Activate(BuffId::AmmoBoost, 300.f));
    // The key ends in the numeric value of the id, so renumbering BuffId would attach stored
    // expiries to other buffs.
    EXPECT_EQ(BuffFile()["KorvanthBuff_Expiry_1"], kNow + 300);
    EXPECT_EQ(BuffFile()["KorvanthBuff_Expiry_ready"], true);
    EXPECT_TRUE(log.Contains("Activating buff: AmmoBoost"));
    EXPECT_EQ(buffsActivated, std::vector<BuffId>{BuffId::AmmoBoost});

    // 200 of the 300 seconds are left, so the second call is refused and the expiry stays at kNow
    // + 300 instead of moving to kNow + 400.
    now += 100;
    EXPECT_FALSE(BuffProgress::Activate(BuffId::AmmoBoost, 300.f));
    EXPECT_EQ(BuffProgress::Instance().GetExpiryUnixSeconds(BuffId::AmmoBoost), kNow + 300);
    sub->Dispose();
    // One event for two calls: a refused activation publishes nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(BuffId::AmmoBoost, kNow + 300));

    // Zero, negative and NaN durations are refused before an expiry is stored. NaN needs its own
    // row because each ordered comparison with it is false.
    EXPECT_FALSE(BuffProgress::Activate(BuffId::AllyHealthBoost, 0.f));
    EXPECT_FALSE(BuffProgress::Activate(BuffId::AllyHealthBoost, -5.f));
    EXPECT_FALSE(BuffProgress::Activate(BuffId::AllyHealthBoost, std::nanf("")));
    EXPECT_FALSE(BuffProgress::IsActive(BuffId::AllyHealthBoost));
}

TEST_F(BuffProgressTest, ExpiryIsExclusiveAndSurvivesRestart) {
    ASSERT_TRUE(BuffProgress::Activate(BuffId::EnemyOutline, 60.f));
    Restart();
    now = kNow + 59;
    EXPECT_TRUE(BuffProgress::IsActive(BuffId::EnemyOutline));
    now = kNow + 60;  // the expiry second itself is already inactive
    EXPECT_FALSE(BuffProgress::IsActive(BuffId::EnemyOutline));
    EXPECT_TRUE(BuffProgress::Activate(BuffId::EnemyOutline, 60.f));  // expired: may start again
}

// Halves go to the even neighbour: 299.5 and 300.5 both give 300, while 301.5 gives 302. Durations
// too large for a 64-bit expiry, infinity included, end at the largest value instead of wrapping
// round; 9.3e18 is just above that limit of about 9.22e18.
TEST_F(BuffProgressTest, DurationsRoundHalfToEvenAndClampToTheExpiryRange) {
    struct Case {
        float duration;
        std::int64_t expiry;
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {299.5f, kNow + 300},
        {300.5f, kNow + 300},
        {301.5f, kNow + 302},
        {0.4f, kNow},  // rounds to 0 and is inactive at once
        {std::numeric_limits<float>::infinity(), kMax},
        {std::numeric_limits<float>::max(), kMax},
        {9.3e18f, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // Clears the expiry of the previous row, which would otherwise still be active and make
        // Activate refuse this one.
        BuffProgress::Instance().SetExpiryUnixSeconds(BuffId::WeaponDamageBoost, 0);
        // Even 0.4 s counts as a successful activation, although its expiry equals the current
        // second.
        ASSERT_TRUE(BuffProgress::Activate(BuffId::WeaponDamageBoost, c.duration));
        EXPECT_EQ(BuffProgress::Instance().GetExpiryUnixSeconds(BuffId::WeaponDamageBoost), c.expiry);
    }
}

// A boost never lowers a value: -10% gives a multiplier of 1. The spawn fraction is held between
// 0.01 and 1, so 0% becomes 0.01 and 250% becomes 1. Durations under one second, negative ones
// included, become 1.
TEST_F(BuffProgressTest, ConfigPropertiesApplyTheirLimits) {
    struct Case {
        float boostPercent, spawnPercent, duration;
        float multiplier, fraction, effectiveDuration;
    };
    const Case cases[] = {
        {25.f, 75.f, 300.f, 1.25f, 0.75f, 300.f},
        {-10.f, 0.f, 0.2f, 1.f, 0.01f, 1.f},
        {100.f, 250.f, -3.f, 2.f, 1.f, 1.f},
    };
    for (const Case& c : cases) {
        BuffConfig b;
        b.boostPercent = c.boostPercent;
        b.enemySpawnHealthPercent = c.spawnPercent;
        b.durationSeconds = c.duration;
        EXPECT_FLOAT_EQ(b.BoostMultiplier(), c.multiplier);
        EXPECT_FLOAT_EQ(b.SpawnHealthFraction(), c.fraction);
        EXPECT_FLOAT_EQ(b.DurationSeconds(), c.effectiveDuration);
    }
    BuffConfig named;
    named.SetAssetName("AmmoBoostBuff");
    named.icon = "buff_ammo";
    // With no display name set the asset name stands in, and the info panel likewise uses the icon
    // when it has no sprite of its own.
    EXPECT_EQ(named.DisplayName(), "AmmoBoostBuff");
    EXPECT_EQ(named.InfoPanelSprite(), "buff_ammo");
    named.displayName = "Extra Magazines";
    EXPECT_EQ(named.DisplayName(), "Extra Magazines");
}

TEST_F(BuffProgressTest, CaptureForLevelUsesTheCatalogOrTheDefaults) {
    ASSERT_TRUE(BuffProgress::Activate(BuffId::AmmoBoost, 600.f));
    ASSERT_TRUE(BuffProgress::Activate(BuffId::EnemyWeakenedSpawn, 600.f));

    // Without a catalog the active buffs use the default 25% boost and 75% spawn health. Buffs
    // that are not active stay neutral, at a multiplier of 1 or switched off.
    LevelBuffs::CaptureForLevel(nullptr);
    EXPECT_FLOAT_EQ(LevelBuffs::AmmoMultiplier(), 1.25f);
    EXPECT_FLOAT_EQ(LevelBuffs::EnemySpawnHealthFraction(), 0.75f);
    EXPECT_FLOAT_EQ(LevelBuffs::AllyHealthMultiplier(), 1.f);
    EXPECT_FLOAT_EQ(LevelBuffs::PlayerDamageMultiplier(), 1.f);
    EXPECT_FALSE(LevelBuffs::EnemyOutlineEnabled());
    EXPECT_TRUE(LevelBuffs::IsActiveThisLevel(BuffId::AmmoBoost));
    EXPECT_TRUE(LevelBuffs::IsActiveThisLevel(BuffId::EnemyWeakenedSpawn));
    EXPECT_FALSE(LevelBuffs::IsActiveThisLevel(BuffId::WeaponDamageBoost));

    ASSERT_TRUE(BuffProgress::Activate(BuffId::WeaponDamageBoost, 600.f));
    ASSERT_TRUE(BuffProgress::Activate(BuffId::EnemyOutline, 600.f));
    // The list holds a null entry, two entries for AmmoBoost and none for EnemyOutline. The
    // capture must step over the null, take 50% rather than 80%, and still enable the outline,
    // which needs no value from the catalog.
    BuffCatalog catalog;
    catalog.buffs = {nullptr, Buff(BuffId::AmmoBoost, 50.f), Buff(BuffId::AmmoBoost, 80.f),
                     Buff(BuffId::WeaponDamageBoost, 0.f), Buff(BuffId::EnemyWeakenedSpawn, 0.f, 100.f)};
    LevelBuffs::CaptureForLevel(&catalog);
    EXPECT_FLOAT_EQ(LevelBuffs::AmmoMultiplier(), 1.5f);  // the first entry with the id
    EXPECT_FLOAT_EQ(LevelBuffs::PlayerDamageMultiplier(), 1.f);
    EXPECT_TRUE(LevelBuffs::EnemyOutlineEnabled());
    // Active, but a 0 % boost and a 100 % spawn health show as not in effect.
    EXPECT_FALSE(LevelBuffs::IsActiveThisLevel(BuffId::WeaponDamageBoost));
    EXPECT_FALSE(LevelBuffs::IsActiveThisLevel(BuffId::EnemyWeakenedSpawn));
    EXPECT_TRUE(LevelBuffs::IsActiveThisLevel(BuffId::EnemyOutline));

    // The snapshot does not follow the clock: expiry mid-mission keeps the effect until the next capture.
    now += 10'000;
    EXPECT_FLOAT_EQ(LevelBuffs::AmmoMultiplier(), 1.5f);
    // 10,000 seconds exceed the 600 of each buff, so a new capture finds them expired and returns
    // to neutral.
    LevelBuffs::CaptureForLevel(&catalog);
    EXPECT_FLOAT_EQ(LevelBuffs::AmmoMultiplier(), 1.f);
    // A number outside the known ids answers false instead of reading beyond the stored buffs.
    EXPECT_FALSE(LevelBuffs::IsActiveThisLevel(static_cast<BuffId>(9)));
}

// A requirement of 0 is met even with no save, while a missing save counts as no stars. With a
// save, best results and bonus are added: 3 falls short of 4, and 3 + 1 meets it.
TEST_F(BuffProgressTest, UnlockByStarsReadsTheCatalogTotal) {
    BuffConfig b;
    b.starsRequiredToUnlock = 0;
    EXPECT_TRUE(b.IsUnlockedByStars(nullptr, nullptr));
    b.starsRequiredToUnlock = 4;
    EXPECT_FALSE(b.IsUnlockedByStars(nullptr, nullptr));
    testing_support::MemoryProgressSave save;
    save.best = {{1, 3}};
    EXPECT_FALSE(b.IsUnlockedByStars(&save, nullptr));
    save.bonus = 1;
    // The total is cached and the test edits the save's fields directly, so the cache has to be
    // told before the new bonus counts.
    game::ProgressStarsCache::Invalidate();
    EXPECT_TRUE(b.IsUnlockedByStars(&save, nullptr));
}

TEST_F(BuffProgressTest, DamagedBuffFileIsKeptAsideAndReseeded) {
    // The closing brace is missing, so the text cannot be parsed. The first read must treat the
    // buff as inactive and move the damaged file aside, and the next activation writes a complete
    // one.
    folder->Write("KorvanthBuffs.json", "{\"KorvanthBuff_Expiry_1\": 17500");
    EXPECT_FALSE(BuffProgress::IsActive(BuffId::AmmoBoost));
    EXPECT_EQ(folder->FilesStartingWith("KorvanthBuffs.json.corrupt-").size(), 1u);
    EXPECT_TRUE(BuffProgress::Activate(BuffId::AmmoBoost, 30.f));
    EXPECT_EQ(BuffFile()["KorvanthBuff_Expiry_ready"], true);
}

// The expiry has to be stored before anyone hears of the buff. When file creation fails, Activate
// returns false, no event goes out and the buff stays inactive.
TEST_F(BuffProgressTest, AnExpiryThatWasNeverStoredActivatesNothing) {
    int published = 0;
    auto sub = game::MetaEvents::Subscribe<game::BuffActivatedEvent>(
        [&](const game::BuffActivatedEvent&) { ++published; });
    engine::AtomicFile::SetFaultHook(
        [](engine::AtomicWriteStage s) { return s == engine::AtomicWriteStage::Create; });
    const bool activated = BuffProgress::Activate(BuffId::AmmoBoost, 300.f);
    engine::AtomicFile::SetFaultHook(nullptr);
    sub->Dispose();
    EXPECT_FALSE(activated);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(buffsActivated.empty());
    EXPECT_FALSE(BuffProgress::IsActive(BuffId::AmmoBoost));
    // The failed attempt left no expiry in memory, so a retry is not refused as already active.
    EXPECT_TRUE(BuffProgress::Activate(BuffId::AmmoBoost, 300.f));
}
