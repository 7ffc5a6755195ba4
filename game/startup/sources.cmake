set(_korvanth_sources
    BootstrapLoader.cpp
    BootstrapLogo.cpp
    GameServices.cpp
)
