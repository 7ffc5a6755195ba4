set(_korvanth_sources
    AllyRegistryTest.cpp
    EnemyUnitTest.cpp
    HealthTest.cpp
    VehicleImpactHandlerTest.cpp
)
