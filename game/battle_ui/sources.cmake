set(_korvanth_sources
    CameraShakeConfig.cpp
    CameraShake.cpp
    CameraShakeTrigger.cpp
    FovSwitcher.cpp
    OrbitAroundTarget.cpp
)
