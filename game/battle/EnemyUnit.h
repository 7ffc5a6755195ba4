#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/battle/EnemyType.h"
#include "game/battle/IEnemyTimelineReceiver.h"

namespace game {

class Health;

// An enemy: its gameplay-active state (inactive enemies are hidden from the aiming overlay and take no
// projectile or splash damage) and its reactions to timeline signals.
class EnemyUnit final : public engine::Component, public IEnemyTimelineReceiver {
public:
    bool gameplayActive = true;
    bool addToEnemyListAtStart = true;
    EnemyType enemyType = EnemyType::Vehicle;
    std::string activateSignalKey = "activate";
    std::string deactivateSignalKey = "deactivate";
    std::string activateObjectSignalKey = "enable_object";
    std::string addToEnemyListSignalKey = "add_to_enemy_list";

    static inline engine::Event<EnemyUnit&> OnAddToEnemyListRequested;
    engine::Event<bool> OnGameplayActiveChanged;

    game::Health* Health() const { return _health.Get(); }
    bool IsAlive() const;
    bool IsGameplayActive() const { return gameplayActive; }
    bool AddToEnemyListAtStart() const { return addToEnemyListAtStart; }
    EnemyType Type() const { return enemyType; }
    bool IsVisibleToPlayerSystems() const { return IsAlive() && gameplayActive; }

    // Bound by scene data to timeline and animation events.
    void SetGameplayActive(bool isActive);
    void ActivateForGameplay() { SetGameplayActive(true); }
    void DeactivateForGameplay() { SetGameplayActive(false); }
    void ActivateThisObject();

    void OnTimelineSignal(std::string_view signalKey) override;
    void OnTimelineSignalWithAlly(AllyUnit*) override {}

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<game::Health> _health;
};

}  // namespace game
