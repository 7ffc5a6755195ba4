set(_korvanth_sources RendererGLTest.cpp RenderLogicTest.cpp MeshTest.cpp MeshMergeTest.cpp)
