set(_korvanth_sources UnitVisualsTest.cpp DeathVisualsTest.cpp TerrainTest.cpp BattlePaletteTest.cpp)
