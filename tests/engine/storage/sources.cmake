set(_korvanth_sources StorageTest.cpp)
