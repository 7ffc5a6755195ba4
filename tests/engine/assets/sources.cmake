set(_korvanth_sources AssetDatabaseTest.cpp)
