set(_korvanth_sources WorldMath.cpp)
