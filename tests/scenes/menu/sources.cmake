set(_korvanth_sources MenuBackKeyTest.cpp MenuTextFitTest.cpp ScreenLayoutTest.cpp)
