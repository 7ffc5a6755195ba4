set(_korvanth_sources
    CameraShakeConfigTest.cpp
    CameraShakeTest.cpp
    FovSwitcherTest.cpp
    OrbitAroundTargetTest.cpp
    ResultsUITest.cpp
    InGameMainUITest.cpp
)
