set(_korvanth_sources RendererGLTest.cpp RenderLogicTest.cpp MeshTest.cpp OverlayTest.cpp MeshMergeTest.cpp ShadowGLTest.cpp)
