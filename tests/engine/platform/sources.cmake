set(_korvanth_sources
    AnalyticsSdkTest.cpp
)
