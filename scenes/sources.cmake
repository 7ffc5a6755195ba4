set(_korvanth_sources SceneRegistry.cpp BootstrapScene.cpp BootstrapVisuals.cpp UiBuilder.cpp
    VisualProfiles.cpp menu/MainMenuScene.cpp menu/MainMenuVisualScene.cpp menu/MenuLayout.cpp
    menu/MissionsTab.cpp menu/ArsenalTab.cpp menu/CardTabs.cpp menu/ProfileTab.cpp menu/SettingsTab.cpp)
if(KORVANTH_DEVTOOLS)
    list(APPEND _korvanth_sources devtools/PhysicsShowcaseScene.cpp devtools/UiShowcaseScene.cpp
                                  devtools/ResultsShowcaseScene.cpp devtools/BattlefieldShowcaseScene.cpp
                                  devtools/WeaponControlsScene.cpp)
    list(APPEND _korvanth_sources devtools/BattleOverlayScene.cpp)
    list(APPEND _korvanth_sources devtools/DevAids.cpp devtools/ImpactTesterScene.cpp
                                  devtools/DeathShowcaseScene.cpp)
endif()
