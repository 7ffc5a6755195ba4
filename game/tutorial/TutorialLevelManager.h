#pragma once
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/LevelConditions.h"

namespace engine {
class GameObject;
class PlayableDirector;
class Transform;
}  // namespace engine

namespace game {

class AmmoInventory;
class CameraOrbit;
class EnemyUnit;
class Health;
class LevelAmmoConfig;
class LevelManager;

// Won when every one of a given group of enemies is dead. Units missing or already dead when it starts are
// not counted; a group of none is never satisfied.
class TutorialEnemiesDeadCompleteCondition final : public ILevelWinCondition {
public:
    std::vector<engine::Ref<EnemyUnit>> _watchUnits;

    bool IsSatisfied() const override { return _initialized && _totalCount > 0 && _aliveCount <= 0; }
    int TotalCount() const { return _totalCount; }
    int KilledCount() const { return _totalCount - _aliveCount; }
    bool HasActiveEnemies() const;

private:
    struct Tracked {
        engine::Ref<EnemyUnit> enemy;
        engine::Ref<Health> health;
        engine::Event<const engine::Vec3&, engine::GameObject*>::Handler onDeath;
    };
    void Start() override;
    void OnDestroy() override;
    void Register(EnemyUnit* enemy);
    void OnTrackedDeath(EnemyUnit* enemy);

    int _aliveCount = 0;
    int _totalCount = 0;
    bool _initialized = false;
    std::vector<Tracked> _tracked;
};

// Lets the stages find an enemy group's condition by number.
class TutorialEnemiesDeadCompleteConditionWatcher final : public engine::Component {
public:
    engine::Ref<ILevelWinCondition> _completeCondition;
    int _index = 0;
    ILevelWinCondition* CompleteCondition() const { return _completeCondition.Get(); }
    int Index() const { return _index; }
};

// The tutorial scene's flow: scripted parts first (unlimited rounds, each over when its group is down), then
// the main battle, which the scene's mission manager runs as a mission from the point the parts hand over:
// its timeline, the mission's rounds, the lose conditions, the results.
class TutorialLevelManager final : public engine::Component {
public:
    struct TutorialPart {
        engine::Ref<engine::PlayableDirector> _director;
        engine::Ref<ILevelWinCondition> _winCondition;
        void Play();
        bool IsCompleted() const;
    };

    engine::Ref<engine::PlayableDirector> _mainDirector;
    engine::Ref<TutorialEnemiesDeadCompleteCondition> _mainEnemiesCondition;
    engine::Ref<AmmoInventory> _ammoInventory;
    std::vector<TutorialPart> _tutorialParts;
    std::shared_ptr<const LevelAmmoConfig> _mainLevelAmmoConfig;
    engine::Ref<CameraOrbit> _cameraOrbit;
    engine::Vec3 _lookAt{0.f};
    // Held inactive through the parts; woken for the main battle.
    engine::Ref<engine::GameObject> _missionFlow;
    // Enemies of the parts: taken out of play when the parts are skipped, so the main battle is the group's.
    std::vector<engine::Ref<engine::GameObject>> _partEnemies;
    float lookAtDelaySeconds = 2.5f;

    bool TutorIsCompleted() const { return _tutorIsCompleted; }
    int TempTutorPartIndex() const { return _tempTutorPartIndex; }
    bool MainBattleStarted() const { return _mainStarted; }

private:
    void Start() override;
    void Update() override;
    void StartPart();
    void StartMainBattle();
    engine::Routine TurnCameraLater();

    int _tempTutorPartIndex = 0;
    bool _tutorIsCompleted = false;
    bool _mainStarted = false;
};

}  // namespace game
