set(_korvanth_sources BattleTemplates.cpp BattleHud.cpp MissionContent.cpp MissionScene.cpp
    LauncherWiring.cpp EnemyDeaths.cpp MissionPrefill.cpp)
