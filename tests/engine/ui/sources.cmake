set(_korvanth_sources
    CanvasDrawTest.cpp
    CanvasGroupTest.cpp
    EventSystemTest.cpp
    RectTransformTest.cpp
    TextTest.cpp
    UiRenderGLTest.cpp
)
