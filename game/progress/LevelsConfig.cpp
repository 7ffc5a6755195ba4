/*
 * Works out from the saved best stars which missions are open, puts a closed one's shortfall into
 * numbers, and starts a mission's scene. Mission numbers count from 1 and the list from 0, so
 * levelIndex - 1 given to GetLevel means the mission itself, while the same expression given to
 * the save means the mission before it. LoadLevel does not consult the unlock rules. The
 * transition runner it uses is shared by every catalog in the process.
 */
#include "game/progress/LevelsConfig.h"

#include "game/progress/StarCount.h"

#include <algorithm>

#include "engine/assets/AssetReader.h"
#include "engine/scene/Scene.h"
#include "game/progress/GameScenes.h"
#include "game/progress/IProgressSave.h"
#include "game/time/TimeScaleOwner.h"

namespace game {
namespace {
// Built on first use, so setting it during static initialisation of another source file works too.
LevelsConfig::TransitionRunner& Runner() {
    static LevelsConfig::TransitionRunner runner;
    return runner;
}
}  // namespace

const LevelDescription* LevelsConfig::GetLevel(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return levels[static_cast<std::size_t>(index)].get();
}

int LevelsConfig::SumBestStarsThrough(IProgressSave* save, int lastLevelInclusive) {
    if (!save) return 0;
    int sum = 0;
    for (int level = 1; level <= lastLevelInclusive; ++level)
        sum = SaturatingAdd(sum, save->GetLevelBestStars(level));
    return sum;
}

int LevelsConfig::SumTotalEarnedStars(IProgressSave* save, const LevelsConfig* config) {
    if (!save) return 0;
    const int count = config && config->Count() > 0 ? config->Count() : MissionsCountedWithoutCatalog;
    return SumBestStarsThrough(save, count);
}

bool LevelsConfig::IsLevelUnlocked(int levelIndex, IProgressSave* save) const {
    if (levelIndex <= 0 || !save) return false;
    if (levelIndex == 1) return true;
    const LevelDescription* own = GetLevel(levelIndex - 1);
    if (own && own->StarsRequiredToUnlock() > 0) {
        // Only earlier missions count. If mission 5 needs 8 stars and missions 1 to 4 hold 3, 2, 0
        // and 2, the sum is 7 and it stays locked; the empty mission 3 alone would not block it.
        return SumBestStarsThrough(save, levelIndex - 1) >= own->StarsRequiredToUnlock();
    }
    // A missing entry or a requirement of 0 lands here: one star on the previous mission is
    // enough.
    return save->GetLevelBestStars(levelIndex - 1) > 0;
}

bool LevelsConfig::TryGetLockedLevelUnlockDetails(int levelIndex, IProgressSave* save,
                                                  LockedLevelUnlockDetails& details) const {
    // Cleared before any return, so a false result never leaves a previous mission's numbers
    // behind.
    details = LockedLevelUnlockDetails{};
    if (levelIndex < 2 || !save || IsLevelUnlocked(levelIndex, save)) return false;
    details.LevelIndex = levelIndex;
    details.PreviousLevelIndex = levelIndex - 1;
    const LevelDescription* own = GetLevel(levelIndex - 1);
    if (own && own->StarsRequiredToUnlock() > 0) {
        details.IsCumulativeRequirement = true;
        details.RequiredValue = own->StarsRequiredToUnlock();
        details.PlayerValue = SumBestStarsThrough(save, levelIndex - 1);
        details.Missing = std::max(0, details.RequiredValue - details.PlayerValue);
    } else {
        details.IsCumulativeRequirement = false;
        details.RequiredValue = 1;
        details.PlayerValue = save->GetLevelBestStars(levelIndex - 1);
        details.Missing = details.PlayerValue <= 0 ? 1 : 0;
    }
    return true;
}

int LevelsConfig::GetHighestUnlockedLevelIndex(IProgressSave* save) const {
    if (!save || Count() == 0) return 1;
    int highest = 1;
    // Looks at every mission instead of stopping at the first locked one: a star sum can open
    // mission 5 while mission 4 still waits for a star on mission 3.
    for (int level = 1; level <= Count(); ++level) {
        if (IsLevelUnlocked(level, save)) highest = level;
    }
    return highest;
}

std::string LevelsConfig::GetSceneNameForLevel(int levelIndex) const {
    const LevelDescription* own = GetLevel(levelIndex - 1);
    if (own && !own->SceneToLoad().empty()) return own->SceneToLoad();
    return GameScenes::GetLevelSceneName(levelIndex);
}

void LevelsConfig::LoadLevel(int levelIndex) const {
    if (levelIndex <= 0) return;
    const std::string scene = GetSceneNameForLevel(levelIndex);
    if (scene.empty()) return;
    // Captures the scene name by value, since the runner may call this after LoadLevel has
    // returned.
    auto followUp = [scene] {
        TimeScaleOwner::ResetToNormal();
        (void)engine::SceneManager::LoadSceneAsync(scene, engine::LoadSceneMode::Single);
    };
    if (Runner()) {
        Runner()(followUp);
    } else {
        followUp();
    }
}

void LevelsConfig::SetTransitionRunner(TransitionRunner runner) { Runner() = std::move(runner); }

std::shared_ptr<LevelsConfig> LevelsConfig::Parse(const engine::AssetReader& r) {
    auto config = std::make_shared<LevelsConfig>();
    config->levels = r.References<LevelDescription>("levels", "missions");
    return config;
}

}  // namespace game
