set(_korvanth_sources FirstRunTest.cpp TutorialSceneIdleTest.cpp)
