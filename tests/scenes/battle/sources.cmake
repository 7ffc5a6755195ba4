set(_korvanth_sources UnitVisualsTest.cpp TerrainTest.cpp BattlePaletteTest.cpp)
