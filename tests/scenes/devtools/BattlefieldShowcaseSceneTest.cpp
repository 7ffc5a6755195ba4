#include "scenes/devtools/BattlefieldShowcaseScene.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Screen.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

// The showcase as the app runs it, on a device that counts instead of drawing.
class BattlefieldShowcaseSceneTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        renderer = std::make_unique<engine::render::Renderer>(
            std::make_unique<engine::render::NullDevice>(glm::ivec2(1280, 720)));
        renderer->Install();
        engine::SceneManager::RegisterScene("DevBattlefieldShowcase", 103, scenes::BuildBattlefieldShowcase);
    }
    void TearDown() override {
        engine::FrameLoop::Shutdown();
        engine::FrameLoop::ClearHooks();
        renderer.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<engine::render::Renderer> renderer;
};

TEST_F(BattlefieldShowcaseSceneTest, AFrameOfTheBattlefieldWithItsBlastStaysWithinTheDrawBudget) {
    (void)engine::SceneManager::LoadSceneAsync("DevBattlefieldShowcase");
    Step(30, 1.0 / 60.0);                                           // the blast goes off at 0.2 s
    ASSERT_NE(engine::FindFirst<engine::MeshCollider>(), nullptr);  // the ground
    ASSERT_NE(engine::FindFirst<engine::render::Camera>(), nullptr);
    const auto& stats = renderer->lastFrameStats();
    EXPECT_GT(stats.renderersDrawn, 20);
    // Twenty-odd composed models, terrain, vegetation, trails and particles: a mission frame's budget, and
    // at most as much again for the sun's shadow map.
    const int viewDraws = stats.drawCalls - stats.shadowCasters;
    EXPECT_LE(viewDraws, 150);
    EXPECT_GT(viewDraws, 30);
    EXPECT_LT(viewDraws, stats.renderersDrawn * 4);
    EXPECT_LE(stats.drawCalls, 2 * 150);
}

}  // namespace
