set(_korvanth_sources Time.cpp)
