set(_korvanth_sources EventTest.cpp CoreMathTest.cpp LogTest.cpp ParseFloatTest.cpp)
