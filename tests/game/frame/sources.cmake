set(_korvanth_sources EventBusTest.cpp ServicesTest.cpp)
