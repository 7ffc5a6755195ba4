set(_korvanth_sources FirstRunTest.cpp)
