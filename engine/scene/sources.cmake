set(_korvanth_sources Object.cpp Component.cpp GameObject.cpp Transform.cpp Lifecycle.cpp Scene.cpp FrameLoop.cpp)
