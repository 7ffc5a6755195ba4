set(_korvanth_sources
    ArsenalWeaponSelectionTest.cpp
)
