set(_korvanth_sources
    EventRecords.cpp
)
