set(_korvanth_sources ExplosionDemo.cpp)
