set(_korvanth_sources
    Input.cpp
    InputScript.cpp
    Screen.cpp
)
