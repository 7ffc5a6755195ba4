set(_korvanth_sources
    GameStaticsTest.cpp
    ServicesTest.cpp
)
