set(_korvanth_sources PlatformSettingsTest.cpp)
