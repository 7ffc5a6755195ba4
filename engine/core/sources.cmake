set(_korvanth_sources Log.cpp Assert.cpp Random.cpp Noise.cpp Curve.cpp Clock.cpp Paths.cpp MainThread.cpp ParseFloat.cpp)
