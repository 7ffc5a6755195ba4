set(_korvanth_sources ExplosionDemo.cpp ShowcasePopup.cpp UiShowcaseDirector.cpp)
list(APPEND _korvanth_sources DebugLoger.cpp SceneReloader.cpp TestSceneSetup.cpp ImpactDebugger.cpp)
