set(_korvanth_sources
    TimeScaleOwner.cpp
)
