/*
 * Forgets the battle state kept in statics, which outlives a scene: most owners reset their own,
 * while the events are emptied here one by one.
 */
#include "game/battle/BattleStatics.h"

#include "game/battle/AllyRegistry.h"
#include "game/battle/DeathSequences.h"
#include "game/battle/EffectPool.h"
#include "game/battle/EnemyRegistry.h"
#include "game/battle/EnemyUnit.h"
#include "game/battle/LevelConditions.h"
#include "game/battle/PlayerContext.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/time/TimeScaleOwner.h"

namespace game {

void ResetBattleStatics() {
    AllyRegistry::ResetStatics();
    EnemyRegistry::ResetStatics();
    // Clear drops the handlers themselves, so a listener still alive hears nothing until it
    // subscribes again.
    EnemyUnit::OnAddToEnemyListRequested.Clear();
    PlayerProjectileRegistry::ResetStatics();
    EffectPool::ResetStatics();
    TemplateLibrary::ResetPools();
    PlayerContext::ResetStatics();
    AllEnemiesDeadWinCondition::OnLastTrackedEnemyKilled.Clear();
    TimeScaleOwner::ResetStatics();
    DeathMaterialHelper::ResetStatics();
    NuclearTruckDeathSequence::OnDetonatedByTimeline.Clear();
}

}  // namespace game
