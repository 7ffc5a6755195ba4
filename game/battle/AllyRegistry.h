#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class AllyUnit;

// The process-wide list of friendly units, with the queries of the enemy weapons, the mission flow and the
// allies' health bar. Dead allies stay listed until their objects are destroyed.
class AllyRegistry {
public:
    struct Entry {
        engine::Ref<AllyUnit> unit;
        bool countedAlive = false;  // still counted in AliveCount
        AllyUnit* Get() const { return unit.Get(); }
    };

    static void Register(AllyUnit* ally);
    static void Unregister(AllyUnit* ally);
    static void NotifyAllyDied(AllyUnit* ally, engine::GameObject* killer = nullptr);
    static AllyUnit* GetNearestAlive(const engine::Vec3& fromPosition);
    static void GetAliveAlliesHealthTotals(int& currentSum, int& maxSum);
    static int AliveCount() { return _aliveCount; }
    static int TotalMaxHealthEverRegistered() { return _totalMaxHealthEverRegistered; }
    static const std::vector<Entry>& All() { return _allies; }

    // (ally, killer)
    static inline engine::Event<AllyUnit&, engine::GameObject*> OnAllyDied;

    static void ResetStatics();

private:
    static inline std::vector<Entry> _allies;
    static inline int _aliveCount = 0;
    static inline int _totalMaxHealthEverRegistered = 0;
};

}  // namespace game
