set(_korvanth_sources BattleOverlay.cpp)
