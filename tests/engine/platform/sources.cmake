set(_korvanth_sources
    AnalyticsSdkTest.cpp
    PlatformSettingsTest.cpp
)
