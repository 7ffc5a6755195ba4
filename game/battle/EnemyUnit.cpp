/*
 * Ties an enemy's life to its Health, its place in the registry to being enabled, and its gameplay
 * state to timeline signals. Awake finds or adds the Health, and until then the unit does not
 * count as alive.
 */
#include "game/battle/EnemyUnit.h"

#include "engine/scene/GameObject.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/Health.h"
#include "game/progress/LevelBuffs.h"

namespace game {

bool EnemyUnit::IsAlive() const {
    const game::Health* health = _health.Get();
    return health && !health->IsDestroyed();
}

void EnemyUnit::Awake() {
    game::Health* health = GetComponent<game::Health>();
    if (!health) health = &gameObject().AddComponent<game::Health>();
    _health = health;
    health->SetStartHealthFraction(LevelBuffs::EnemySpawnHealthFraction());
}

void EnemyUnit::OnEnable() { EnemyRegistry::Register(this); }
void EnemyUnit::OnDisable() { EnemyRegistry::Unregister(this); }

void EnemyUnit::SetGameplayActive(bool isActive) {
    // Only a real change raises the event, and the field is written first, so listeners read the
    // new value.
    if (gameplayActive == isActive) return;
    gameplayActive = isActive;
    OnGameplayActiveChanged.Invoke(isActive);
}

void EnemyUnit::ActivateThisObject() { gameObject().SetActive(true); }

void EnemyUnit::OnTimelineSignal(std::string_view signalKey) {
    // An empty signal would otherwise match every action whose key was left empty.
    if (signalKey.empty()) return;
    // Each test on its own: one key configured for several actions performs all of them.
    if (signalKey == activateObjectSignalKey) ActivateThisObject();
    if (signalKey == activateSignalKey && !gameplayActive) SetGameplayActive(true);
    if (signalKey == deactivateSignalKey && gameplayActive) SetGameplayActive(false);
    // Only passes the request on and keeps no record of it, so a repeated signal asks again.
    if (signalKey == addToEnemyListSignalKey && !addToEnemyListAtStart)
        OnAddToEnemyListRequested.Invoke(*this);
}

}  // namespace game
