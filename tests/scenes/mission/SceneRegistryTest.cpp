#include "scenes/SceneRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Paths.h"
#include "engine/scene/Scene.h"
#include "game/progress/GameScenes.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SceneManager;
using game::GameScenes;

// The shipped content with a catalog of `count` missions; those past the shipped ten get a description.
class SceneRegistryTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        engine::Paths::SetContentDir(shipped);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        EngineTest::TearDown();
    }
    void UseCatalogOf(int count) {
        // A folder of its own per catalog: the definitions are cached by path.
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
        dir = fs::temp_directory_path() /
              ("korvanth-registry-" + std::to_string(::getpid()) + "-" + std::to_string(count));
        fs::remove_all(dir);
        fs::copy(shipped, dir, fs::copy_options::recursive);
        std::ofstream catalog(dir / "defs" / "mission_catalogs" / "MissionCatalog.json");
        catalog << "{\"levels\": [";
        for (int i = 1; i <= count; ++i)
            catalog << (i > 1 ? ", " : "") << "\"Level" << (i < 10 ? "0" : "") << i << "\"";
        catalog << "]}";
        catalog.close();
        for (int i = 11; i <= count; ++i) {  // a mission added to the data: its description and nothing else
            std::ofstream mission(dir / "defs" / "missions" / ("Level" + std::to_string(i) + ".json"));
            mission
                << "{\"levelName\": \"Додаткова\", \"description\": \"Завдання.\", \"sceneToLoad\": \"Level_"
                << i
                << "\", \"starsRequiredToUnlock\": 25, \"threeStarsMinHpPct\": 90, \"twoStarsMinHpPct\": 60}";
        }
        engine::Paths::SetContentDir(dir);
    }
    const fs::path shipped = engine::Paths::ContentDir();
    fs::path dir;
};

}  // namespace

// Each mission of the catalog gets its scene at its build index, and no other mission scene exists.
TEST_F(SceneRegistryTest, EveryMissionOfTheCatalogAndNoOtherHasAScene) {
    for (const int count : {3, 10, 11}) {
        SCOPED_TRACE(count);
        engine::StaticResetHooks::RunAll();
        UseCatalogOf(count);
        scenes::RegisterAllScenes();
        for (int mission = 1; mission <= count + 1; ++mission) {
            const std::string name = GameScenes::GetLevelSceneName(mission);
            const std::string* atIndex =
                SceneManager::NameOfBuildIndex(GameScenes::FirstLevelBuildIndex + mission - 1);
            EXPECT_EQ(SceneManager::IsRegistered(name), mission <= count) << name;
            EXPECT_EQ(atIndex != nullptr && *atIndex == name, mission <= count) << name;
        }
        EXPECT_TRUE(SceneManager::IsRegistered(std::string(GameScenes::MainMenuSceneName)));
        EXPECT_EQ(*SceneManager::NameOfBuildIndex(GameScenes::TutorialBuildIndex),
                  GameScenes::TutorialSceneName);
    }
}
