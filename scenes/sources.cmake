set(_korvanth_sources SceneRegistry.cpp BootstrapScene.cpp BootstrapVisuals.cpp)
