/*
 * Keeps a unit's hit points and reports its death once. Awake fills them from the maximum, so a
 * start fraction set earlier is lost, and ScaleMaxHealth's refill overwrites one too.
 */
#include "game/battle/Health.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"

namespace game {

void Health::Awake() { _currentHealth = std::max(0, maxHealth); }

void Health::TakeDamage(const DamageInfo& hit) {
    if (_isDestroyed) return;
    // In 64 bits: a huge hit on a unit near the bottom of int's range must not wrap around.
    const long long remaining = static_cast<long long>(_currentHealth) - hit.damage;
    _currentHealth = static_cast<int>(std::clamp<long long>(remaining, 0, std::numeric_limits<int>::max()));
    if (remaining > 0) return;
    // Set before the event, so a handler that damages this unit again returns at the top instead
    // of raising OnDeath twice.
    _isDestroyed = true;
    OnDeath.Invoke(hit.hitPoint, hit.damageSource);
}

void Health::ScaleMaxHealth(float multiplier) {
    if (multiplier <= 0.f) return;
    if (engine::Approximately(1.f, multiplier)) return;
    const float product = static_cast<float>(maxHealth) * multiplier;
    const float capped = std::min(product, static_cast<float>(std::numeric_limits<int>::max() / 2));
    maxHealth = std::max(1, engine::RoundToInt(capped));
    _currentHealth = maxHealth;
}

void Health::SetStartHealthFraction(float fraction) {
    if (!(fraction > 0.f && fraction < 1.f)) return;
    const int scaled = engine::RoundToInt(static_cast<float>(maxHealth) * fraction);
    // The floor of 1 keeps a weakened unit alive: a maximum of 3 at fraction 0.1 rounds to 0 and
    // becomes 1.
    _currentHealth = std::clamp(scaled, 1, std::max(1, maxHealth));
}

}  // namespace game
