#include "game/battle/BattleStatics.h"

#include "game/battle/AllyRegistry.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"

namespace game {

void ResetBattleStatics() {
    AllyRegistry::ResetStatics();
    EnemyRegistry::ResetStatics();
    EnemyUnit::OnAddToEnemyListRequested.Clear();
}

}  // namespace game
