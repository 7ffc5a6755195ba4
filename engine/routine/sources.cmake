set(_korvanth_sources Routine.cpp AsyncOperation.cpp)
