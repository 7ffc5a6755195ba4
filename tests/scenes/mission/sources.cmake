set(_korvanth_sources BattleTemplatesTest.cpp MissionContentTest.cpp MissionPlayTest.cpp ReplayDigestTest.cpp
                      SceneRegistryTest.cpp)
