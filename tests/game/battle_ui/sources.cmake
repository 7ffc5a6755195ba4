set(_korvanth_sources
    ActiveBuffsPanelUITest.cpp
    AimCanvasUITest.cpp
    AllyTotalHealthUITest.cpp
    AmmoDisplayTest.cpp
    DefeatKillerPresentationTest.cpp
    InGamePauseMenuTest.cpp
    CameraShakeConfigTest.cpp
    CameraShakeTest.cpp
    FovSwitcherTest.cpp
    OrbitAroundTargetTest.cpp
    ResultsUITest.cpp
    InGameMainUITest.cpp
    TutorialUIResultTest.cpp
    WeaponButtonsBlockUITest.cpp
    WeaponFireButtonTest.cpp
)
# The showcase scene exists in development builds only.
if(KORVANTH_DEVTOOLS)
    list(APPEND _korvanth_sources ResultsShowcaseSceneTest.cpp WeaponControlsSceneTest.cpp)
endif()
