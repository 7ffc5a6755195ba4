set(_korvanth_sources
    GameAnalytics.cpp
    AnalyticsSdkService.cpp
)
