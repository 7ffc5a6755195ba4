/*
 * Guards state that lives as long as the process: event subscribers, level buffs, the current
 * progress store and the star total remembered from it. One test dirties that state, runs the
 * reset hooks and looks for remains; the other swaps stores within a single frame and checks that
 * the total follows.
 */
#include "game/startup/GameStatics.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "engine/scene/Scene.h"
#include "game/events/MetaEvents.h"
#include "game/progress/LevelBuffs.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using testing_support::MemoryProgressSave;

class GameStaticsTest : public testing_support::ProgressTest {};

// What one test leaves behind, the next test (or the next process) must not see.
TEST_F(GameStaticsTest, TheStaticResetLeavesNothingOfAPreviousRunBehind) {
    int delivered = 0;
    // Held until the test ends, so a count of 0 is the work of the reset and not of a dropped
    // subscription.
    auto subscription = game::MetaEvents::Subscribe<game::AddBonusStarsEvent>(
        [&](const game::AddBonusStarsEvent&) { ++delivered; });
    int selectionChanges = 0;
    game::ArsenalWeaponSelection::SelectedChanged += [&] { ++selectionChanges; };
    game::LevelBuffs::SetAmmoMultiplier(2.f);
    game::LevelBuffs::SetEnemyOutlineEnabled(true);
    auto memory = std::make_shared<MemoryProgressSave>();
    memory->bonus = 7;
    game::PlayerProgress::SetInstance(memory);

    engine::StaticResetHooks::RunAll();

    // A handler that survived the reset would raise its count to 1.
    game::MetaEvents::Publish(game::AddBonusStarsEvent(1));
    EXPECT_EQ(delivered, 0);
    game::ArsenalWeaponSelection::SelectedChanged.Invoke();
    EXPECT_EQ(selectionChanges, 0);
    EXPECT_FLOAT_EQ(game::LevelBuffs::AmmoMultiplier(), 1.f);
    EXPECT_FALSE(game::LevelBuffs::EnemyOutlineEnabled());
    EXPECT_NE(&game::PlayerProgress::Instance(), memory.get());  // the data folder's store again
    EXPECT_EQ(game::PlayerProgress::Instance().GetBonusStars(), 0);
}

// The star memo is keyed on the store's address; a new store at a freed one's address in the same frame
// must still be read afresh.
TEST_F(GameStaticsTest, AStoreReplacedAtTheSameAddressIsNotMistakenForTheOld) {
    // Raw storage on the stack guarantees that both stores get the same address, which the heap
    // would not.
    alignas(MemoryProgressSave) unsigned char slot[sizeof(MemoryProgressSave)];
    auto* first = new (slot) MemoryProgressSave();
    first->bonus = 5;
    // The deleter does nothing because the storage is not from the heap; the destructor is called
    // by hand.
    game::PlayerProgress::SetInstance(std::shared_ptr<game::IProgressSave>(first, [](auto*) {}));
    EXPECT_EQ(game::ProgressStarsCache::GetTotalEarnedStars(&game::PlayerProgress::Instance(), nullptr), 5);

    // Another store takes over before the destructor runs, so the current instance never refers to
    // a destroyed object. The end of the test does the same.
    game::PlayerProgress::SetInstance(std::make_shared<MemoryProgressSave>());
    first->~MemoryProgressSave();
    auto* second = new (slot) MemoryProgressSave();
    second->bonus = 9;
    game::PlayerProgress::SetInstance(std::shared_ptr<game::IProgressSave>(second, [](auto*) {}));
    EXPECT_EQ(game::ProgressStarsCache::GetTotalEarnedStars(&game::PlayerProgress::Instance(), nullptr), 9);

    game::PlayerProgress::SetInstance(std::make_shared<MemoryProgressSave>());
    second->~MemoryProgressSave();
}

}  // namespace
