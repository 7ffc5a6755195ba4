#include "game/battle_ui/OrbitAroundTarget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class OrbitAroundTargetTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        engine::Input::SetTouchSupported(false);
        EngineTest::TearDown();
    }
    // One frame with the mouse moved by `delta` while the left button is held.
    static void Drag(engine::Vec2 delta) {
        engine::Input::BeginFrame();
        engine::Input::InjectMouseButton(0, true);
        engine::Input::InjectMousePosition(engine::Input::mousePosition() + delta);
        Step(1);
    }
};

}  // namespace

TEST_F(OrbitAroundTargetTest, StartsFromItsPlacementTurnsByDragAndClampsPitch) {
    engine::GameObject& target = engine::GameObject::Create("Target");
    target.transform().SetPosition(engine::Vec3(10.f, 0.f, 0.f));
    engine::GameObject& viewer = engine::GameObject::Create("Viewer");
    viewer.transform().SetPosition(engine::Vec3(10.f, 0.f, 5.f));  // straight along +Z, level
    auto& orbit = viewer.AddComponent<OrbitAroundTarget>();
    orbit.target = &target.transform();
    orbit.smoothSpeed = 1000.f;  // no lag for the test
    Step(1);
    EXPECT_NEAR(orbit.CurrentYaw(), 0.f, 1e-4f);
    EXPECT_NEAR(orbit.CurrentPitch(), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(viewer.transform().position() - target.transform().position()), 5.f, 1e-4f);

    Drag(engine::Vec2(0.07f, 0.05f));  // squared length below 0.01: nothing turns
    EXPECT_NEAR(orbit._yaw, 0.f, 1e-6f);

    Drag(engine::Vec2(300.f, 0.f));  // 300 px × 0.3 °/px = 90 °: the viewer now sits on +X of the target
    EXPECT_NEAR(orbit.CurrentYaw(), 90.f, 1e-3f);
    EXPECT_NEAR(viewer.transform().position().x, 15.f, 1e-3f);
    EXPECT_NEAR(glm::dot(viewer.transform().forward(), engine::Vec3(-1.f, 0.f, 0.f)), 1.f, 1e-4f);

    Drag(engine::Vec2(0.f, 1000.f));
    EXPECT_FLOAT_EQ(orbit._pitch, 80.f);
    EXPECT_LT(viewer.transform().position().y, -4.f);  // positive pitch goes below the target

    // With a touchscreen the mouse is not read; touch drags are scaled by the touch factor.
    engine::Input::SetTouchSupported(true);
    Drag(engine::Vec2(100.f, 0.f));
    EXPECT_NEAR(orbit._yaw, 90.f, 1e-3f);
    engine::Input::BeginFrame();
    engine::Input::InjectTouch(1, engine::TouchPhase::Began, engine::Vec2(100.f));
    Step(1);
    engine::Input::BeginFrame();
    engine::Input::InjectTouch(1, engine::TouchPhase::Moved, engine::Vec2(200.f, 100.f));
    Step(1);
    EXPECT_NEAR(orbit._yaw, 90.f + 100.f * 0.7f * 0.3f, 1e-3f);
}
