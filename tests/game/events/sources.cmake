set(_korvanth_sources
    EventBusTest.cpp
)
