set(_korvanth_sources
    LevelManager.cpp
)
