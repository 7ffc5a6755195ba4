set(_korvanth_sources
    WeaponConfigBase.cpp
    BulletWeaponConfig.cpp
    RocketWeaponConfig.cpp
    GuidedRocketWeaponConfig.cpp
    ArsenalWeaponSelection.cpp
)
