/*
 * Wires the game together before a scene runs: static resets are registered, asset kinds are
 * paired with their parsers, and progress code is given callbacks. Those callbacks turn plain
 * arguments from the progress side into GameAnalytics and ADService calls.
 */
#include "game/startup/GameServices.h"

#include "engine/assets/AssetDatabase.h"
#include "game/ads/ADService.h"
#include "game/analytics/GameAnalytics.h"
#include "game/audio/GameAudioSettings.h"
#include "game/audio/SoundEvent.h"
#include "game/audio/UiSoundConfig.h"
#include "game/battle/EnemyShooters.h"
#include "game/battle/LevelAmmoConfig.h"
#include "game/menus/CommanderProfile.h"
#include "game/menus/SupportMenu.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/ProgressAnalytics.h"
#include "game/progress/ProgressDefinitions.h"
#include "game/startup/GameStatics.h"
#include "game/weapons/WeaponConfigBase.h"

namespace game {

void InstallGameServices() {
    RegisterGameStaticResets();
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    // A kind is registered only when the database lacks it, so a repeated call leaves the existing
    // registration alone. A kind added here needs the same guard.
    if (!db.HasKind("buffs")) RegisterProgressDefinitions(db);
    if (!db.HasKind("weapons")) WeaponConfigBase::RegisterDefinitions(db);
    if (!db.HasKind(kEnemyWeaponKind)) RegisterEnemyWeaponDefinitions(db);
    if (!db.HasKind(LevelAmmoConfig::Kind)) LevelAmmoConfig::RegisterDefinitions(db);
    if (!db.HasKind("sounds")) db.RegisterKind<SoundEvent>("sounds", &SoundEvent::Parse);
    if (!db.HasKind("audio")) db.RegisterKind<GameAudioSettings>("audio", &GameAudioSettings::Parse);
    if (!db.HasKind(std::string(SupportConfig::Kind))) SupportCatalog::RegisterDefinitions(db);
    if (!db.HasKind(std::string(CommanderConfig::Kind))) CommanderConfig::RegisterDefinitions(db);
    if (!db.HasKind("ui_sounds")) db.RegisterKind<UiSoundConfig>("ui_sounds", &UiSoundConfig::Parse);

    ProgressAnalytics::SetStarsEarnedHandler([](int total) { GameAnalytics::LogStarsEarned(total); });
    // Analytics receives the numeric value of BuffId, so renumbering that enum changes the
    // reported ids.
    ProgressAnalytics::SetBuffActivatedHandler(
        [](BuffId id) { GameAnalytics::LogBuffActivated(static_cast<int>(id)); });
    // followUp is the rest of the transition. It is handed to the ad call, which decides when the
    // level launch goes on.
    LevelsConfig::SetTransitionRunner([](std::function<void()> followUp) {
        ADService::ShowInterAds(ADInterPlacement::MainMenuToLevel, followUp);
    });
}

}  // namespace game
