/*
 * Builds ready-made allies, enemies and hits for battle tests. Each unit gets its position and
 * maximum health while inactive and is woken only at the end, so Health starts from the value
 * asked for. The returned references point to components that belong to their game object, so they
 * must not be used once that object is destroyed.
 */
#pragma once
#include <string>

#include "engine/math/MathTypes.h"
#include "engine/scene/GameObject.h"
#include "game/battle/AllyUnit.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/Health.h"

namespace battle_test {

// Objects are built inactive and then activated, as a scene builder does: authored values are in place
// before anything wakes.
inline game::AllyUnit& MakeAlly(int maxHealth, const engine::Vec3& position = engine::Vec3(0.f),
                                const std::string& name = "Ally") {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.AddComponent<game::Health>().maxHealth = maxHealth;
    game::AllyUnit& ally = go.AddComponent<game::AllyUnit>();
    go.SetActive(true);
    return ally;
}

inline game::EnemyUnit& MakeEnemy(int maxHealth, const engine::Vec3& position = engine::Vec3(0.f),
                                  const std::string& name = "Enemy") {
    engine::GameObject& go = engine::GameObject::Create(name);
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.AddComponent<game::Health>().maxHealth = maxHealth;
    game::EnemyUnit& enemy = go.AddComponent<game::EnemyUnit>();
    go.SetActive(true);
    return enemy;
}

inline game::DamageInfo Damage(int amount) {
    // Only the amount is set; a test that needs more, such as a hit point, fills it in on the
    // returned copy.
    game::DamageInfo hit;
    hit.damage = amount;
    return hit;
}

}  // namespace battle_test
