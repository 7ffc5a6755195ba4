set(_korvanth_sources ExplosionDemo.cpp ShowcasePopup.cpp UiShowcaseDirector.cpp)
