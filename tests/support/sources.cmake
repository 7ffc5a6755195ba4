set(_korvanth_sources EngineFixture.cpp GameFixture.cpp OffscreenSceneTest.cpp BattleAutopilot.cpp)
