set(_korvanth_sources BattleTemplates.cpp BattleHud.cpp MissionContent.cpp MissionScene.cpp EnemyDeaths.cpp)
