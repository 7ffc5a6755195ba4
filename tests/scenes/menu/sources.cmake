set(_korvanth_sources MenuBackKeyTest.cpp ScreenLayoutTest.cpp)
