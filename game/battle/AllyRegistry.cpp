/*
 * Keeps the listed allies together with a running count of the living and a running sum of their
 * maximum health. Each entry's countedAlive flag ties it to the count, so a death notice followed
 * by removal lowers the count once. The state is static and outlives any scene until the list
 * empties or ResetStatics runs.
 */
#include "game/battle/AllyRegistry.h"

#include <algorithm>
#include <limits>

#include "game/battle/AllyUnit.h"
#include "game/battle/Health.h"

namespace game {

namespace {

std::vector<AllyRegistry::Entry>::iterator Find(std::vector<AllyRegistry::Entry>& list,
                                                const AllyUnit* ally) {
    return std::find_if(list.begin(), list.end(),
                        [ally](const AllyRegistry::Entry& e) { return e.unit.Refers(ally); });
}

}  // namespace

void AllyRegistry::Register(AllyUnit* ally) {
    // Registering twice is harmless: the maximum health is added once per listing.
    if (!ally || Find(_allies, ally) != _allies.end()) return;
    Entry entry{engine::Ref<AllyUnit>(ally), false};
    if (const Health* health = ally->Health()) {
        // Added in a wider type and then capped: two allies of 2,000,000,000 would overflow an
        // int, and are stored as 2,147,483,647.
        const long long total =
            static_cast<long long>(_totalMaxHealthEverRegistered) + std::max(0, health->MaxHealth());
        _totalMaxHealthEverRegistered =
            static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max()));
    }
    if (ally->IsAlive()) {
        entry.countedAlive = true;
        ++_aliveCount;
    }
    _allies.push_back(entry);
}

void AllyRegistry::Unregister(AllyUnit* ally) {
    if (!ally) return;
    const auto it = Find(_allies, ally);
    if (it == _allies.end()) return;
    // The entry's own flag rather than IsAlive(): an ally destroyed with its health still above 0 leaves the
    // count exactly once, whatever the order in which its components go.
    if (it->countedAlive) _aliveCount = std::max(0, _aliveCount - 1);
    _allies.erase(it);
    // The maximum total outlives single removals: with allies of 100 and 50 it stays 150 after the
    // first goes, and returns to 0 with the last.
    if (_allies.empty()) {
        _aliveCount = 0;
        _totalMaxHealthEverRegistered = 0;
    }
}

void AllyRegistry::NotifyAllyDied(AllyUnit* ally, engine::GameObject* killer) {
    // The ally's health must already show it dead when this is called, or the notice is ignored.
    if (!ally || ally->IsAlive()) return;
    const auto it = Find(_allies, ally);
    // A second notice for the same registered death must not count it twice.
    const bool counted = it == _allies.end() || it->countedAlive;
    if (it != _allies.end()) it->countedAlive = false;
    if (counted) _aliveCount = std::max(0, _aliveCount - 1);
    // Raised after the count is lowered, so listeners reading AliveCount see this death included.
    OnAllyDied.Invoke(*ally, killer);
}

AllyUnit* AllyRegistry::GetNearestAlive(const engine::Vec3& fromPosition) {
    AllyUnit* best = nullptr;
    float bestDistance = 0.f;
    for (const Entry& e : _allies) {
        AllyUnit* ally = e.Get();
        if (!ally || !ally->IsAlive()) continue;
        const engine::Vec3 d = ally->AimPosition() - fromPosition;
        // Squared distances give the same order without a square root. On a tie the ally
        // registered first wins.
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!best || distance < bestDistance) {
            best = ally;
            bestDistance = distance;
        }
    }
    return best;
}

void AllyRegistry::GetAliveAlliesHealthTotals(int& currentSum, int& maxSum) {
    // Fallen allies still weigh in the maximum: with 100 and 50, the first dead and the second at
    // 30, the result is 30 of 150.
    maxSum = _totalMaxHealthEverRegistered;
    long long sum = 0;
    for (const Entry& e : _allies) {
        const AllyUnit* ally = e.Get();
        if (!ally || !ally->IsAlive()) continue;
        if (const Health* health = ally->Health()) sum += health->CurrentHealth();
    }
    currentSum = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

void AllyRegistry::ResetStatics() {
    _allies.clear();
    _aliveCount = 0;
    _totalMaxHealthEverRegistered = 0;
    // Listeners are dropped as well and must subscribe again.
    OnAllyDied.Clear();
}

}  // namespace game
