set(_korvanth_sources PlatformSettings.cpp AnalyticsSdk.cpp AdsSdk.cpp)
