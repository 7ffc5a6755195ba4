set(_korvanth_sources BattlePalette.cpp ModelKit.cpp UnitVisuals.cpp EffectVisuals.cpp Terrain.cpp
    LauncherVisuals.cpp AirVisuals.cpp TruckVisuals.cpp DeathVisuals.cpp)
