set(_korvanth_sources
    BootstrapLoader.cpp
    GameStatics.cpp
    BootstrapLogo.cpp
    GameServices.cpp
)
