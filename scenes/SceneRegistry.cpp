#include "scenes/SceneRegistry.h"

#include <cstdio>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "scenes/BootstrapScene.h"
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
    RegisterMissionContent(engine::AssetDatabase::Default());
    SceneManager::RegisterScene("Bootstrap", 0, BuildBootstrap);
    SceneManager::RegisterScene("MainMenu", 1, BuildMainMenu);
    SceneManager::RegisterScene("MainMenuVisual", 2, BuildMainMenuVisual);
    SceneManager::RegisterScene("TutorialScene", 3, BuildTutorialScene);
    for (int mission = 1; mission <= 10; ++mission) {
        char name[16];
        std::snprintf(name, sizeof name, "Level_%02d", mission);
        SceneManager::RegisterScene(name, mission + 3, BuildMissionScene);
    }
#ifdef KORVANTH_DEVTOOLS
    // Development scenes, reached with --scene; not part of a release build.
    SceneManager::RegisterScene("DevPhysicsShowcase", 100, BuildPhysicsShowcase);
    SceneManager::RegisterScene("DevUiShowcase", 101, BuildUiShowcase);
    SceneManager::RegisterScene("DevResultsShowcase", 102, BuildResultsShowcase);
    SceneManager::RegisterScene("DevBattlefieldShowcase", 103, BuildBattlefieldShowcase);
    SceneManager::RegisterScene("DevWeaponControls", 104, BuildWeaponControls);
    SceneManager::RegisterScene("DevBattleOverlay", 105, BuildBattleOverlayScene);
    SceneManager::RegisterScene("DevImpactTester", 106, BuildImpactTesterScene);
    SceneManager::RegisterScene("DevDeathShowcase", 107, BuildDeathShowcase);
#endif
}

}  // namespace scenes
