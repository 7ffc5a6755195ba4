set(_korvanth_sources
    # weapon definitions
    WeaponConfigBase.cpp
    BulletWeaponConfig.cpp
    RocketWeaponConfig.cpp
    GuidedRocketWeaponConfig.cpp
)
