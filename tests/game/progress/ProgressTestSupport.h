/*
 * Shared ground for the progress tests: a fixture that isolates the real file-backed stores, and
 * an in-memory save for tests of rules alone. The fixture points the stores at a temporary folder,
 * replaces the clock and the analytics handlers with ones that use its own fields, and can drop
 * the stores to imitate a restart. The in-memory save keeps just enough state for the catalog and
 * star total tests and applies few of the file store's checks.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/LevelBuffs.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressAnalytics.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/RateUsProgress.h"
#include "game/weapons/ArsenalWeaponSelection.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

namespace testing_support {

// Each test gets an empty data folder, fresh stores, a fixed UTC clock and recorded analytics calls.
class ProgressTest : public EngineTest {
protected:
    // Counted in seconds: a day later is kNow + 86400.
    static constexpr std::int64_t kNow = 1'750'000'000;

    void SetUp() override {
        EngineTest::SetUp();
        folder = std::make_unique<ScopedDataFolder>();
        now = kNow;
        // The clock reads the field on each call, so a test moves time just by assigning to it.
        engine::UtcClock::SetSource([this] { return now; });
        game::ProgressAnalytics::SetStarsEarnedHandler([this](int t) { starsEarned.push_back(t); });
        game::ProgressAnalytics::SetBuffActivatedHandler(
            [this](game::BuffId id) { buffsActivated.push_back(id); });
        // Runs last, so stores left by an earlier test are dropped and the next ones open in the
        // new folder.
        Restart();
    }
    void TearDown() override {
        // The handlers and the clock source capture this fixture, so they must be cleared before
        // it is destroyed.
        game::ProgressAnalytics::SetStarsEarnedHandler(nullptr);
        game::ProgressAnalytics::SetBuffActivatedHandler(nullptr);
        engine::UtcClock::SetSource(nullptr);
        EngineTest::TearDown();  // the statics first: the stores still hold the folder about to go
        folder.reset();
    }

    // New store objects over the same folder, as after the app was closed and started again.
    void Restart() {
        // Everything that holds progress in memory is cleared here, while the folder, the clock
        // and the recorded calls stay. A store missing from this list would keep answering from
        // memory, and restart tests would pass without reading its file.
        game::PlayerProgress::SetInstance(nullptr);
        game::BuffProgress::SetInstance(nullptr);
        game::RateUsProgress::SetSave(nullptr);
        game::ProgressStarsCache::Invalidate();
        ScopedDataFolder::RestartPreferences();
    }

    std::unique_ptr<ScopedDataFolder> folder;
    std::int64_t now = kNow;
    std::vector<int> starsEarned;
    std::vector<game::BuffId> buffsActivated;
};

// Progress held in memory, counting reads of best stars, for the catalog rules.
class MemoryProgressSave final : public game::IProgressSave {
public:
    std::map<int, int> best;
    int bonus = 0;
    int unlocked = 1;
    std::map<int, std::string> drum;
    // Goes up in GetLevelBestStars, and so through IsLevelCompleted too. Tests compare it before
    // and after a call.
    mutable int bestStarReads = 0;

    int GetUnlockedLevelIndex() override { return unlocked; }
    void SetUnlockedLevelIndex(int levelIndex) override { unlocked = std::max(unlocked, levelIndex); }
    bool IsLevelCompleted(int levelIndex) override { return GetLevelBestStars(levelIndex) > 0; }
    int GetLevelBestStars(int levelIndex) override {
        ++bestStarReads;
        const auto it = best.find(levelIndex);
        return it == best.end() ? 0 : it->second;
    }
    bool RecordLevelWin(int levelIndex, int stars) override {
        // Stores the stars as given: a worse result replaces a better one, nothing is range
        // checked, and the unlocked mission does not move.
        best[levelIndex] = stars;
        return true;
    }
    bool RecordLevelWin(int levelIndex, int stars, const game::LevelsConfig*) override {
        best[levelIndex] = stars;
        return true;
    }
    bool IsLevelUnlocked(int levelIndex) override { return levelIndex > 0 && unlocked >= levelIndex; }
    // Replaces the whole object, so the read counter starts from 0 again too.
    void ResetProgress() override { *this = MemoryProgressSave(); }
    std::string GetArsenalDrumWeaponAssetName(int slot) override {
        // Looks before indexing, because operator[] on a map would add an empty entry for an
        // unknown slot.
        return drum.count(slot) ? drum[slot] : "";
    }
    void SetArsenalDrumWeaponAssetName(int slot, std::string_view name) override {
        drum[slot] = std::string(name);
    }
    // The unlock flags are not kept: marking does nothing, and these answer false even afterwards.
    bool WasItemUnlockNotified(std::string_view) override { return false; }
    void MarkWeaponUnlockNotified(std::string_view) override {}
    bool WasItemUnlockAcknowledged(std::string_view) override { return false; }
    void MarkItemUnlockAcknowledged(std::string_view) override {}
    bool WasBuffUnlockNotified(std::string_view) override { return false; }
    void MarkBuffUnlockNotified(std::string_view) override {}
    int GetCommanderIconIndex() override { return -1; }
    void SetCommanderIconIndex(int) override {}
    int GetCommanderNameFirstWordIndex() override { return -1; }
    void SetCommanderNameFirstWordIndex(int) override {}
    int GetCommanderNameSecondWordIndex() override { return -1; }
    void SetCommanderNameSecondWordIndex(int) override {}
    bool AddBonusStars(int count) override {
        // Plain addition with no limits, so tests should keep the numbers small.
        bonus += count;
        return true;
    }
    int GetBonusStars() override { return bonus; }
    int GetVolumeValue() override { return 100; }
    int GetMusicVolume() override { return 100; }
    void SetMusicVolume(int) override {}
    void SetVolumeValue(int) override {}
};

}  // namespace testing_support
