set(_korvanth_sources
    UiFadeTargetTest.cpp
    UiCanvasGroupFadeTargetTest.cpp
    SpriteSwitcherTest.cpp
    MenuPanelSlideTransitionTest.cpp
    PopupQueueServiceTest.cpp
    InterfaceTextTest.cpp
)
# The showcase scene exists in development builds only.
if(KORVANTH_DEVTOOLS)
    list(APPEND _korvanth_sources UiShowcaseSceneTest.cpp)
endif()
