set(_korvanth_sources MixerTest.cpp AudioClipTest.cpp AudioSourceTest.cpp)
