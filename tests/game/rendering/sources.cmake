set(_korvanth_sources PostEffectsTest.cpp VisualSettingsTest.cpp WorldAOBakerTest.cpp)
