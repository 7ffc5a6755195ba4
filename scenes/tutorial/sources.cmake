set(_korvanth_sources TutorialScene.cpp)
