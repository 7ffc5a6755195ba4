#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/types/LevelResult.h"

namespace game {

class AllEnemiesDeadWinCondition;
class Health;
class ILevelLoseCondition;
class ILevelWinCondition;
class IProgressSave;
class InGameMainUI;
class LevelDescription;
class LevelsConfig;

// Runs one mission scene from start to result: polls the lose then the win conditions every frame, ends the
// mission once, records a win, and after a delay in game time hands the result to the results screen.
class LevelManager final : public engine::Component {
public:
    static constexpr float DefaultThreeStarsMinHpPct = 85.f;
    static constexpr float DefaultTwoStarsMinHpPct = 50.f;

    int levelIndex = 0;  // 1-based; 0 or less: taken from the active scene's name on wake
    std::shared_ptr<const LevelsConfig> levelsConfig;
    bool useSceneConditions = true;
    engine::Ref<engine::Component> progressSaveOverride;  // used when it is an IProgressSave
    engine::Ref<InGameMainUI> inGameMainUI;               // empty: found in the scene on wake
    float resultShowDelaySeconds = 2.f;
    std::string defaultDefeatTitle = "DEFEAT";

    engine::Event<const LevelResult&> OnLevelFinished;

    // "Level_07" is 7; a name that does not begin with "Level_" or whose number does not parse is 1.
    static int ParseLevelIndexFromSceneName(std::string_view sceneName);

    void GetAllyHpPoolStarThresholdsPercent(float& twoStarsMinHpPct, float& threeStarsMinHpPct) const;
    float GetAllyHpPoolPercentRemaining();
    int ComputeStars();
    void OnExitLevelAnalyticLog();
    void NotifyEnemyKilled() { ++_enemiesKilled; }

    bool IsResultHandled() const { return _resultHandled; }
    int EnemiesTotal() const { return _enemiesTotal; }
    int EnemiesKilled() const { return _enemiesKilled; }
    std::size_t AllyHealthsAtStartCount() const { return _allyHealthsAtStart.size(); }
    IProgressSave& ProgressSave() const;

private:
    struct LoseEntry {
        engine::Ref<engine::Component> component;
        ILevelLoseCondition* condition = nullptr;
    };
    struct AllyHealthEntry {
        engine::Ref<game::Health> health;
        int maxHealthAtSnapshot = 0;  // counted with 0 hit points left once the health is gone
    };

    void Awake() override;
    void Start() override;
    void Update() override;

    const LevelDescription* Description() const;
    int MissionId() const { return levelIndex + 1; }
    void AddWinCondition(ILevelWinCondition* condition);
    void AddLoseCondition(engine::Component* component);
    void SnapshotAllyHealthPoolAtStart();
    std::string DefeatReason() const;
    int KilledForAnalytics() const;
    static float AmmoPercent();
    void EndLevel(bool isWin);
    void RecordWin(int stars);
    engine::Routine SnapshotAtEndOfFrame();
    engine::Routine ShowResultAfterDelay(LevelResult result);

    std::vector<engine::Ref<ILevelWinCondition>> _winConditions;
    std::vector<LoseEntry> _loseConditions;
    bool _resultHandled = false;
    int _enemiesTotal = 0;
    int _enemiesKilled = 0;
    engine::Ref<AllEnemiesDeadWinCondition> _allEnemiesCondition;
    std::vector<AllyHealthEntry> _allyHealthsAtStart;
};

}  // namespace game
