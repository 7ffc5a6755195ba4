/*
 * Tests the process-wide choice of weapons, which is kept as drum slots plus the set of distinct
 * weapons found in them. Changing a slot rebuilds that set and switches on a filter, and listeners
 * are told when the outcome differs from before. Restoring from saved progress turns names into
 * weapons from a candidate list, drops those that are locked or unknown, and falls back to the
 * free weapons if none is left. Because the state is static, tests count notifications across
 * several calls and reset it explicitly to imitate a restart.
 */
#include "game/weapons/ArsenalWeaponSelection.h"

#include <gtest/gtest.h>

#include "game/weapons/BulletWeaponConfig.h"
#include "game/weapons/GuidedRocketWeaponConfig.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::ArsenalWeaponSelection;
using Ref = ArsenalWeaponSelection::WeaponRef;

namespace {

template <typename T>
Ref Weapon(const char* name, int stars = 0) {
    // Each call makes a separate object, and the tests compare by pointer, so two weapons with
    // equal settings would still count as different.
    auto w = std::make_shared<T>();
    w->SetAssetName(name);
    w->starsRequiredToUnlock = stars;
    return w;
}

class ArsenalWeaponSelectionTest : public testing_support::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // Counting the events lets a test tell an unchanged selection from one that was rebuilt
        // and announced again.
        ArsenalWeaponSelection::SelectedChanged += [this] { ++notifications; };
    }
    int notifications = 0;
    Ref gun = Weapon<game::BulletWeaponConfig>("MachineGun");
    Ref rockets = Weapon<game::RocketWeaponConfig>("HydraRockets");
    Ref guided = Weapon<game::GuidedRocketWeaponConfig>("LaserGuidedRocket");
    Ref heavyGun = Weapon<game::BulletWeaponConfig>("HeavyGun", 12);
};

}  // namespace

TEST_F(ArsenalWeaponSelectionTest, EverythingIsAllowedBeforeTheFirstRebuild) {
    // With no filter active every real weapon passes, but null is refused and nothing counts as
    // selected yet.
    EXPECT_TRUE(ArsenalWeaponSelection::IsAllowed(gun.get()));
    EXPECT_TRUE(ArsenalWeaponSelection::IsAllowed(guided.get()));
    EXPECT_FALSE(ArsenalWeaponSelection::IsAllowed(nullptr));
    EXPECT_FALSE(ArsenalWeaponSelection::IsSelected(gun.get()));
}

TEST_F(ArsenalWeaponSelectionTest, SlotChangesRebuildTheSetAndNotifyOnlyOnChange) {
    ArsenalWeaponSelection::SetDrumSlot(0, gun);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(0), gun);
    EXPECT_TRUE(ArsenalWeaponSelection::LoadoutFilterActive());
    EXPECT_EQ(ArsenalWeaponSelection::Selected(), std::vector<Ref>{gun});
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(ArsenalWeaponSelection::IsAllowed(rockets.get()));

    ArsenalWeaponSelection::SetDrumSlot(0, gun);
    EXPECT_EQ(notifications, 1);

    // The second slot adds a duplicate, which the set folds into one entry. Emptying it leaves the
    // gun in slot 0, so neither call changes the set.
    ArsenalWeaponSelection::SetDrumSlot(1, gun);  // same set
    ArsenalWeaponSelection::SetDrumSlot(1, nullptr);
    EXPECT_EQ(notifications, 1);

    // Both indexes fall outside the drum: writing there is ignored and reading gives null, with no
    // notification.
    ArsenalWeaponSelection::SetDrumSlot(16, rockets);
    ArsenalWeaponSelection::SetDrumSlot(-1, rockets);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(16), nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(-1), nullptr);
    EXPECT_EQ(notifications, 1);

    // Dropping the filter makes rockets allowed again, which is a change worth one notification.
    // The second call finds it already off.
    ArsenalWeaponSelection::ClearLoadoutFilter();
    EXPECT_EQ(notifications, 2);
    EXPECT_FALSE(ArsenalWeaponSelection::LoadoutFilterActive());
    EXPECT_TRUE(ArsenalWeaponSelection::IsAllowed(rockets.get()));
    ArsenalWeaponSelection::ClearLoadoutFilter();
    EXPECT_EQ(notifications, 2);
}

TEST_F(ArsenalWeaponSelectionTest, BatchesHoldNotificationsUntilTheOutermostEnd) {
    ArsenalWeaponSelection::BeginChangeBatch();
    ArsenalWeaponSelection::BeginChangeBatch();
    ArsenalWeaponSelection::SetDrumSlot(0, gun);
    ArsenalWeaponSelection::SetDrumSlot(1, rockets);
    ArsenalWeaponSelection::SetDrumSlot(2, guided);
    // This closes just the inner batch; the three slot changes stay unannounced until the outer
    // one ends and are then reported once.
    ArsenalWeaponSelection::EndChangeBatch();
    EXPECT_EQ(notifications, 0);
    ArsenalWeaponSelection::EndChangeBatch();
    EXPECT_EQ(notifications, 1);

    // An empty batch announces nothing, since a notification needs a change made inside it.
    ArsenalWeaponSelection::BeginChangeBatch();
    ArsenalWeaponSelection::EndChangeBatch();
    ArsenalWeaponSelection::EndChangeBatch();  // no batch open: nothing
    EXPECT_EQ(notifications, 1);
}

TEST_F(ArsenalWeaponSelectionTest, RestoreResolvesSavedNamesAndDropsLockedOnes) {
    testing_support::MemoryProgressSave save;
    save.best = {{1, 3}, {2, 3}};  // 6 stars: HeavyGun (12) stays locked
    // One saved name of each kind: locked, usable and unknown. A dropped name leaves its slot
    // empty; the others do not move up.
    save.drum = {{0, "HeavyGun"}, {1, "HydraRockets"}, {2, "NoLongerExists"}};
    const std::vector<Ref> candidates{gun, heavyGun, rockets, guided};

    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(&save, candidates, nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(0), nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(1), rockets);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(2), nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::Selected(), std::vector<Ref>{rockets});
    EXPECT_EQ(notifications, 1);  // one notification for the whole restore

    save.bonus = 6;  // now 12 stars
    // The star total is cached, so without this the restore would go on using 6 stars and keep
    // HeavyGun locked.
    game::ProgressStarsCache::Invalidate();
    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(&save, candidates, nullptr);
    // 12 stars meet a requirement of 12: reaching the number is enough.
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(0), heavyGun);
}

TEST_F(ArsenalWeaponSelectionTest, NothingUsableSavedFallsBackToTheFreeWeaponsInOrder) {
    testing_support::MemoryProgressSave save;
    save.drum = {{1, "HeavyGun"}};  // locked, and the only saved name
    // The locked weapon and the null are skipped without leaving gaps, so gun, rockets and guided
    // fill slots 0, 1 and 2.
    const std::vector<Ref> candidates{heavyGun, gun, nullptr, rockets, guided};

    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(&save, candidates, nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(0), gun);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(1), rockets);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(2), guided);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(3), nullptr);
    EXPECT_TRUE(ArsenalWeaponSelection::IsAllowed(guided.get()));
    EXPECT_FALSE(ArsenalWeaponSelection::IsAllowed(heavyGun.get()));
    EXPECT_EQ(save.drum[0], "");  // the default is not written back
    EXPECT_EQ(notifications, 1);

    // Without a save the call returns with the slots as they were, instead of clearing them or
    // applying the default again.
    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(nullptr, candidates, nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::GetWeaponInDrumSlot(0), gun);  // no save: nothing happens
}

TEST_F(ArsenalWeaponSelectionTest, LoadoutSurvivesRestartThroughTheProgressFile) {
    const std::vector<Ref> candidates{gun, rockets, guided};
    game::PlayerProgress::Instance().SetArsenalDrumWeaponAssetName(1, "LaserGuidedRocket");
    Restart();
    // The static selection is cleared, so whatever is found afterwards must have come from the
    // stored progress.
    ArsenalWeaponSelection::Reset();
    ArsenalWeaponSelection::ApplyPersistedDrumWeaponsFromProgress(&game::PlayerProgress::Instance(),
                                                                  candidates, nullptr);
    // All three candidates are free, yet just the saved one is selected: one usable name is enough
    // to prevent the fallback.
    EXPECT_EQ(ArsenalWeaponSelection::Selected(), std::vector<Ref>{guided});
    EXPECT_EQ(ArsenalWeaponSelection::FindWeaponByAssetName(candidates, "HydraRockets"), rockets);
    // An empty name finds nothing, and the lookup is case-sensitive.
    EXPECT_EQ(ArsenalWeaponSelection::FindWeaponByAssetName(candidates, ""), nullptr);
    EXPECT_EQ(ArsenalWeaponSelection::FindWeaponByAssetName(candidates, "hydrarockets"), nullptr);
}
