set(_korvanth_sources
    BuffProgressTest.cpp
    ContentDefinitionsTest.cpp
    FileProgressSaveTest.cpp
    LevelsConfigTest.cpp
    RateUsProgressTest.cpp
    TutorialGlobalTest.cpp
)
