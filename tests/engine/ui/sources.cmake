set(_korvanth_sources
    CanvasDrawTest.cpp
    EventSystemTest.cpp
    RectTransformTest.cpp
    TextTest.cpp
    UiRenderGLTest.cpp
)
