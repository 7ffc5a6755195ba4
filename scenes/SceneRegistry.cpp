/*
 * Registers the game's scenes with the scene manager, each as a name, a build index and a builder
 * function. Content goes in first, then the fixed scenes, then one scene for each mission the
 * catalog counts, and in development builds the showcase scenes. The order matters, since the
 * mission loop depends on a catalog that can be loaded only once its definition kind is known.
 */
#include "scenes/SceneRegistry.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "game/progress/GameScenes.h"
#include "game/progress/LevelsConfig.h"
#include "game/progress/ProgressDefinitions.h"
#include "scenes/BootstrapScene.h"
#include "scenes/SceneAssets.h"
#include "scenes/menu/MenuScenes.h"
#include "scenes/mission/BattleTemplates.h"
#include "scenes/mission/MissionContent.h"
#include "scenes/mission/MissionScene.h"
#include "scenes/tutorial/TutorialScene.h"
#ifdef KORVANTH_DEVTOOLS
#include "scenes/devtools/BattleOverlayScene.h"
#include "scenes/devtools/BattlefieldShowcaseScene.h"
#include "scenes/devtools/DeathShowcaseScene.h"
#include "scenes/devtools/ImpactTesterScene.h"
#include "scenes/devtools/PhysicsShowcaseScene.h"
#include "scenes/devtools/ResultsShowcaseScene.h"
#include "scenes/devtools/UiShowcaseScene.h"
#include "scenes/devtools/WeaponControlsScene.h"
#endif

namespace scenes {

void RegisterAllScenes() {
    using engine::SceneManager;
    // The weapon definitions name the projectile templates; the missions name unit templates and layouts.
    RegisterBattleTemplates();
    // Goes into the default database, the same one LoadDefinition reads from.
    RegisterMissionContent(engine::AssetDatabase::Default());
    using game::GameScenes;
    SceneManager::RegisterScene(std::string(GameScenes::BootstrapSceneName), GameScenes::BootstrapBuildIndex,
                                BuildBootstrap);
    SceneManager::RegisterScene(std::string(GameScenes::MainMenuSceneName), GameScenes::MainMenuBuildIndex,
                                BuildMainMenu);
    SceneManager::RegisterScene(std::string(GameScenes::MainMenuVisualSceneName),
                                GameScenes::MainMenuVisualBuildIndex, BuildMainMenuVisual);
    SceneManager::RegisterScene(std::string(GameScenes::TutorialSceneName), GameScenes::TutorialBuildIndex,
                                BuildTutorialScene);
    // One mission scene per entry of the catalog, so a mission added to the data needs no code.
    engine::AssetDatabase& db = engine::AssetDatabase::Default();
    // The kind may already be registered by this point, so it is added only when absent. It has to
    // be known before the load below, or the load fails and no mission scene is registered.
    if (!db.HasKind("mission_catalogs")) game::RegisterProgressDefinitions(db);
    auto catalog = LoadDefinition<game::LevelsConfig>("mission_catalogs",
                                                      std::string(game::LevelsConfig::DefaultAssetName));
    // A catalog that failed to load has already been logged and counts as 0 missions. The loop
    // then never touches the null pointer, and the start-up, menu and tutorial scenes remain
    // available.
    const int missions = catalog ? catalog->Count() : 0;
    // Missions count from 1 but their build indices start at FirstLevelBuildIndex itself: mission
    // 1 gets that index, mission 3 gets it plus 2. They all share one builder, so only the name
    // and the index tell them apart here.
    for (int mission = 1; mission <= missions; ++mission)
        SceneManager::RegisterScene(catalog->GetSceneNameForLevel(mission),
                                    GameScenes::FirstLevelBuildIndex + mission - 1, BuildMissionScene);
#ifdef KORVANTH_DEVTOOLS
    // Development scenes, reached with --scene; not part of a release build.
    SceneManager::RegisterScene("DevPhysicsShowcase", 100, BuildPhysicsShowcase);
    // Development scenes hold the fixed indices 100 to 107. A new one needs an unused index, clear
    // of the range that the missions grow into.
    SceneManager::RegisterScene("DevUiShowcase", 101, BuildUiShowcase);
    SceneManager::RegisterScene("DevResultsShowcase", 102, BuildResultsShowcase);
    SceneManager::RegisterScene("DevBattlefieldShowcase", 103, BuildBattlefieldShowcase);
    SceneManager::RegisterScene("DevWeaponControls", 104, BuildWeaponControls);
    SceneManager::RegisterScene("DevBattleOverlay", 105, BuildBattleOverlayScene);
    SceneManager::RegisterScene("DevImpactTester", 106, BuildImpactTesterScene);
    // These builders are declared by headers included under the same KORVANTH_DEVTOOLS condition,
    // so a new scene needs both its include and its registration inside it.
    SceneManager::RegisterScene("DevDeathShowcase", 107, BuildDeathShowcase);
#endif
}

}  // namespace scenes
