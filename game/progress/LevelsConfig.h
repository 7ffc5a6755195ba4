#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/progress/LevelDescription.h"
#include "game/progress/LockedLevelUnlockDetails.h"

namespace game {

class IProgressSave;

// The ordered mission catalog (definition kind "mission_catalogs"); mission n is entry n - 1.
// Answers which missions are unlocked, why a locked one is locked, and which scene a mission loads.
class LevelsConfig : public engine::Asset {
public:
    static constexpr std::string_view DefaultAssetName = "MissionCatalog";
    static constexpr int MissionsCountedWithoutCatalog = 20;

    std::vector<std::shared_ptr<const LevelDescription>> levels;  // entries may be missing

    const std::vector<std::shared_ptr<const LevelDescription>>& Levels() const { return levels; }
    int Count() const { return static_cast<int>(levels.size()); }
    // The entry at a 0-based index; none when out of range.
    const LevelDescription* GetLevel(int index) const;

    static int SumBestStarsThrough(IProgressSave* save, int lastLevelInclusive);
    // Best stars over missions 1..Count (1..20 without a catalog or with an empty one).
    static int SumTotalEarnedStars(IProgressSave* save, const LevelsConfig* config);

    bool IsLevelUnlocked(int levelIndex, IProgressSave* save) const;
    bool TryGetLockedLevelUnlockDetails(int levelIndex, IProgressSave* save,
                                        LockedLevelUnlockDetails& details) const;
    int GetHighestUnlockedLevelIndex(IProgressSave* save) const;
    std::string GetSceneNameForLevel(int levelIndex) const;

    // Launches a mission through the transition runner, whose follow-up sets the time scale to 1 and
    // loads the mission's scene in place of every loaded scene.
    void LoadLevel(int levelIndex) const;

    // The advertisement service's transition step (placement MainMenuToLevel) that LoadLevel hands its
    // follow-up to. Until the frame layer connects it, the follow-up runs at once, which is what the
    // service does for transition placements.
    using TransitionRunner = std::function<void(std::function<void()> followUp)>;
    static void SetTransitionRunner(TransitionRunner runner);

    static std::shared_ptr<LevelsConfig> Parse(const engine::AssetReader& reader);
};

}  // namespace game
