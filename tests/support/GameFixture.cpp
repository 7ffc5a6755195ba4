/*
 * Brackets each test with a full start and end of the game. SetUp and a mid-test restart share
 * Start, TearDown and the restart share End, so both paths install and release the same things.
 */
#include "tests/support/GameFixture.h"

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/startup/GameServices.h"
#include "scenes/SceneRegistry.h"

namespace testing_support {

void GameTest::SetUp() {
    EngineTest::SetUp();
    Start();
}

void GameTest::TearDown() {
    End();
    // Cleared here and not in End, which a restart also runs and which must leave the test's hooks
    // in place.
    engine::FrameLoop::ClearHooks();
    EngineTest::TearDown();
}

void GameTest::RestartAsAFreshProcess() {
    End();
    // Must run between End and Start: any later, it could wipe what Start has just installed.
    engine::StaticResetHooks::RunAll();
    Start();
}

void GameTest::Start() {
    engine::Screen::SetSize(_screenWidth, _screenHeight);
    engine::Screen::SetSafeAreaInsets({});  // a test's cutout never reaches the next
    engine::Input::Install();
    engine::UiSystem::Install();
    game::InstallGameServices();
    scenes::RegisterAllScenes();
}

void GameTest::End() {
    engine::FrameLoop::Shutdown();
    engine::Input::Reset();
    engine::EventSystem::Reset();
}

std::string GameTest::ActiveScene() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene ? scene->name() : std::string();
}

}  // namespace testing_support
