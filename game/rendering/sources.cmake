set(_korvanth_sources PostEffects.cpp QualityLevels.cpp VisualSettings.cpp WorldAOBaker.cpp)
