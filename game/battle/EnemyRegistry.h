#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Object.h"

namespace game {

class EnemyUnit;

// The process-wide list of enabled enemies, in the order they were enabled. A dead enemy stays until its
// death sequence disables or destroys its object.
class EnemyRegistry {
public:
    struct Entry {
        engine::Ref<EnemyUnit> unit;
        EnemyUnit* Get() const { return unit.Get(); }
    };

    static void Register(EnemyUnit* enemy);
    static void Unregister(EnemyUnit* enemy);
    static const std::vector<Entry>& All() { return _enemies; }

    static inline engine::Event<EnemyUnit&> OnRegistered;
    static inline engine::Event<EnemyUnit&> OnUnregistered;

    static void ResetStatics();

private:
    static inline std::vector<Entry> _enemies;
};

}  // namespace game
