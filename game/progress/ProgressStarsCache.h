#pragma once
#include <cstdint>

namespace game {

class IProgressSave;
class LevelsConfig;

// Per-frame memo of the catalog total (best stars of every catalog mission, plus bonus stars), the total
// that decides every star-based unlock and every total-stars display. Many views read it each frame, and
// one computation reads every mission's stars from the save file.
class ProgressStarsCache {
public:
    static int GetTotalEarnedStars(IProgressSave* save, const LevelsConfig* levelsConfig);
    static void Invalidate();

private:
    static inline std::int64_t _lastFrame = -1;
    static inline int _cachedSum = 0;
    static inline const IProgressSave* _lastSave = nullptr;
    static inline const LevelsConfig* _lastLevelsConfig = nullptr;
};

}  // namespace game
