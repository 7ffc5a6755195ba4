set(_korvanth_sources Fixture.cpp)
