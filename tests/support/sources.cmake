set(_korvanth_sources EngineFixture.cpp OffscreenSceneTest.cpp BattleAutopilot.cpp)
