set(_korvanth_sources
    AllyRegistryTest.cpp
    DestructibleTest.cpp
    EnemyUnitTest.cpp
    HealthTest.cpp
    SplashDamageHelperTest.cpp
    VehicleImpactHandlerTest.cpp
)
