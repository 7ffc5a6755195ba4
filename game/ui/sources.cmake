set(_korvanth_sources
    UiFadeTarget.cpp
    UiCanvasGroupFadeTarget.cpp
    SpriteSwitcher.cpp
    UiSlideElement.cpp
    MenuPanelSlideTransition.cpp
    PopupQueueService.cpp
)
