set(_korvanth_sources Object.cpp Component.cpp ComponentIndex.cpp GameObject.cpp Transform.cpp Lifecycle.cpp Scene.cpp
    FrameLoop.cpp ObjectTemplate.cpp ObjectPool.cpp)
