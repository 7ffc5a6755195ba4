set(_korvanth_sources LifecycleTest.cpp RoutineTest.cpp ObjectTemplateTest.cpp ObjectPoolTest.cpp TransformTest.cpp)
