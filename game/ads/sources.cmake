set(_korvanth_sources
    ADService.cpp
    AdPlaceholderView.cpp
)
