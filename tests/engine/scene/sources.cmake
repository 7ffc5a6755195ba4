set(_korvanth_sources LifecycleTest.cpp RoutineTest.cpp InstantiateTest.cpp TransformTest.cpp)
