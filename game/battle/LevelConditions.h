#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class AmmoInventory;
class EnemyUnit;
class Health;
class LevelAmmoConfig;

// What the mission flow polls for a win.
class ILevelWinCondition : public engine::Component {
public:
    virtual bool IsSatisfied() const = 0;
};

// What the mission flow polls for a loss, with the title the results screen shows for it.
class ILevelLoseCondition {
public:
    virtual ~ILevelLoseCondition() = default;
    virtual bool IsSatisfied() const = 0;
    virtual std::string_view DefeatUiMessage() const = 0;
};

// Won when every tracked enemy is dead: those counted at start and those that asked to be counted later.
class AllEnemiesDeadWinCondition final : public ILevelWinCondition {
public:
    static constexpr int kExecutionPriority = -500;  // its census precedes the start of the units

    static inline engine::Event<> OnLastTrackedEnemyKilled;

    bool IsInitialized() const { return _initialized; }
    bool IsSatisfied() const override { return _initialized && _totalCount > 0 && _aliveCount <= 0; }
    int TotalCount() const { return _totalCount; }
    int AliveCount() const { return _aliveCount; }
    int KilledCount() const { return _totalCount - _aliveCount; }

private:
    struct Tracked {
        engine::Ref<EnemyUnit> enemy;
        engine::Ref<game::Health> health;
        engine::Event<const engine::Vec3&, engine::GameObject*>::Handler onDeath;
    };

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Track(EnemyUnit& enemy);
    void OnTrackedDeath(EnemyUnit* enemy);

    int _aliveCount = 0;
    int _totalCount = 0;
    bool _initialized = false;
    std::vector<Tracked> _trackedEnemies;
    engine::Event<EnemyUnit&>::Handler _onAddRequested;
};

// Lost when every ally the mission fielded is dead; a mission without allies is never lost this way.
class AllAlliesDeadLoseCondition final : public engine::Component, public ILevelLoseCondition {
public:
    bool IsSatisfied() const override;
    std::string_view DefeatUiMessage() const override { return "Operation failed! \n Allies defeated"; }

private:
    void Update() override;
    bool _hadAlliesAtStart = false;
};

// Lost when every limited weapon of the mission that the loadout allows is at 0 rounds while tracked
// enemies live and no player shot is in flight.
class OutOfAmmoLoseCondition final : public engine::Component, public ILevelLoseCondition {
public:
    bool IsSatisfied() const override;
    std::string_view DefeatUiMessage() const override { return "Operation Failed! \n Out Of Ammo"; }

private:
    void Resolve() const;

    mutable engine::Ref<AmmoInventory> _ammoInventory;
    mutable std::shared_ptr<const LevelAmmoConfig> _levelConfig;
    mutable engine::Ref<AllEnemiesDeadWinCondition> _allEnemiesWinCondition;
    mutable bool _resolved = false;
};

// Slow motion for a few real seconds after the last tracked kill, through the time-scale owner.
class LastKillSlowMo final : public engine::Component {
public:
    static constexpr float MaxPhysicsTicksPerRealtimeSecond = 100.f;

    bool effectEnabled = true;
    float slowTimeScale = 0.25f;   // 0.05..1
    float durationRealtime = 3.f;  // at least 0.1, real seconds not counting a pause

    bool IsRunning() const { return static_cast<bool>(_routine); }
    // The physics step during the effect for a display of `refreshRate` Hz.
    static float PhysicsStepFor(float slowTimeScale, float refreshRate);

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnLastKill();
    void Abort();
    engine::Routine Effect();

    engine::RoutineHandle _routine;
    bool _needRestoreTimeScale = false;
};

}  // namespace game
