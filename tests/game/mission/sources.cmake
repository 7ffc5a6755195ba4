set(_korvanth_sources
    LevelManagerTest.cpp
)
