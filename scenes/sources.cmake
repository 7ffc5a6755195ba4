set(_korvanth_sources Placeholder.cpp)
