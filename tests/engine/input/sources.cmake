set(_korvanth_sources
    InputScriptTest.cpp
)
