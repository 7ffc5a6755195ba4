set(_korvanth_sources PostEffectsTest.cpp)
