/*
 * Keeps the enemy list free of nulls and duplicates, and raises an event for each real change once
 * the list is updated, so a handler reading All() sees the new state.
 */
#include "game/battle/EnemyRegistry.h"

#include <algorithm>

#include "game/battle/EnemyUnit.h"

namespace game {

void EnemyRegistry::Register(EnemyUnit* enemy) {
    if (!enemy) return;
    const auto same = [enemy](const Entry& e) { return e.unit.Refers(enemy); };
    if (std::any_of(_enemies.begin(), _enemies.end(), same)) return;
    _enemies.push_back({engine::Ref<EnemyUnit>(enemy)});
    OnRegistered.Invoke(*enemy);
}

void EnemyRegistry::Unregister(EnemyUnit* enemy) {
    if (!enemy) return;
    const auto it = std::find_if(_enemies.begin(), _enemies.end(),
                                 [enemy](const Entry& e) { return e.unit.Refers(enemy); });
    if (it == _enemies.end()) return;
    _enemies.erase(it);
    OnUnregistered.Invoke(*enemy);
}

void EnemyRegistry::ResetStatics() {
    // Entries go without OnUnregistered being raised for them.
    _enemies.clear();
    OnRegistered.Clear();
    OnUnregistered.Clear();
}

}  // namespace game
