set(_korvanth_sources GameAudioManagerTest.cpp)
