set(_korvanth_sources TutorialTest.cpp)
