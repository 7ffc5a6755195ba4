/*
 * Keeps the star total of the last query and returns it while the frame, save and catalog stay the
 * same.
 */
#include "game/progress/ProgressStarsCache.h"

#include "engine/time/Time.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/StarCount.h"

namespace game {

int ProgressStarsCache::GetTotalEarnedStars(IProgressSave* save, const LevelsConfig* levelsConfig) {
    if (!save) return 0;
    const auto frame = static_cast<std::int64_t>(engine::Time::FrameCount());
    // Stars saved later in the same frame stay unseen until Invalidate, a new frame, or a query
    // with another save or catalog.
    if (frame == _lastFrame && save == _lastSave && levelsConfig == _lastLevelsConfig) return _cachedSum;
    _lastFrame = frame;
    _lastSave = save;
    _lastLevelsConfig = levelsConfig;
    _cachedSum = SaturatingAdd(LevelsConfig::SumTotalEarnedStars(save, levelsConfig), save->GetBonusStars());
    return _cachedSum;
}

void ProgressStarsCache::Invalidate() { _lastFrame = -1; }

}  // namespace game
