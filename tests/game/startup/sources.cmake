set(_korvanth_sources
    ServicesTest.cpp
)
