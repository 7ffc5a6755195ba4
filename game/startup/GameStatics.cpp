/*
 * Returns the game's static state to its starting values by calling the reset of one system after
 * another, and hands that function to the engine's hooks as a plain function pointer. The event
 * buses are emptied first, so earlier subscribers are already gone when the services and stores
 * below them are reset.
 */
#include "game/startup/GameStatics.h"

#include "engine/scene/Scene.h"
#include "game/ads/ADService.h"
#include "game/analytics/AnalyticsSdkService.h"
#include "game/audio/AudioSettings.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/UiSoundService.h"
#include "game/battle/BattleStatics.h"
#include "game/events/CombatEvents.h"
#include "game/events/MetaEvents.h"
#include "game/menus/ArsenalShowroom.h"
#include "game/menus/RatingPopup.h"
#include "game/progress/BuffProgress.h"
#include "game/progress/LevelBuffs.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"
#include "game/progress/RateUsProgress.h"
#include "game/rendering/WorldAOBaker.h"
#include "game/tutorial/UIMessageService.h"
#include "game/tutorial/UIOverlayService.h"
#include "game/ui/PopupQueueService.h"
#include "game/weapons/ArsenalWeaponSelection.h"

namespace game {

void ResetGameStatics() {
    CombatEvents::ClearAllSubscribers();
    MetaEvents::ClearAllSubscribers();
    AnalyticsSdkService::ResetStaticsOnPlayMode();
    ADService::ResetStatics();
    GameAudioManager::ResetStatics();
    UiSoundService::ResetStatics();
    AudioSettings::Unload();
    PlayerProgress::ResetStatics();
    BuffProgress::ResetStatics();
    UIOverlayService::ResetStatics();
    UIMessageService::ResetStatics();
    PopupQueueService::ResetStatics();
    ArsenalCameraFocus::ResetStatics();
    StoreReview::ResetStatics();
    // Clears just the warnedUnsupportedR8 flag; baked textures are held by the component instances
    // and are not touched.
    WorldAOBaker::ResetStatics();
    // Drops the save set earlier, so it does not carry over into the next run.
    RateUsProgress::SetSave(nullptr);
    ProgressStarsCache::Invalidate();
    LevelBuffs::Reset();
    ArsenalWeaponSelection::Reset();
    ResetBattleStatics();
}

// Resets nothing by itself; the work happens when the engine runs its hooks.
void RegisterGameStaticResets() { engine::StaticResetHooks::Register(&ResetGameStatics); }

}  // namespace game
