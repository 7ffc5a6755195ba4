#include "game/battle/CameraOrbit.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

using namespace game;

namespace {

class CameraOrbitTest : public ui_test::UiTest {
protected:
    // One frame: input, pointer routing, then the frame itself (the orbit reads touches late in it).
    template <typename F>
    static void Frame(F&& inject) {
        PointerFrame(std::forward<F>(inject));
        Step();
    }
};

TEST_F(CameraOrbitTest, ADragThatBeganOnAButtonNeverTurnsTheView) {
    engine::Canvas& canvas = MakeCanvas("Hud");
    MakeImage(canvas.transform(), "FireButton", {500.f, -250.f}, {200.f, 200.f});  // centred at (1140, 110)
    CameraOrbit& orbit = engine::GameObject::Create("Camera").AddComponent<CameraOrbit>();
    Step();

    const engine::Vec2 onButton(1140.f, 110.f);
    Frame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Began, onButton); });
    Frame([&] {
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, onButton + engine::Vec2(-300.f, 200.f));
    });
    Frame([&] {
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, engine::Vec2(400.f, 500.f));
    });  // off it
    EXPECT_EQ(orbit.targetRotationX, 0.f);
    EXPECT_EQ(orbit.targetRotationY, 0.f);

    // Another finger on open ground turns it, by half the movement (the touch factor) times the sensitivity.
    Frame([&] { engine::Input::InjectTouch(1, engine::TouchPhase::Began, engine::Vec2(300.f, 300.f)); });
    Frame([&] { engine::Input::InjectTouch(1, engine::TouchPhase::Moved, engine::Vec2(340.f, 300.f)); });
    EXPECT_NEAR(orbit.targetRotationX, 40.f * 0.5f * 0.5f, 1e-3f);

    // Once the first finger lifts, its id may start afresh over open ground.
    Frame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Ended, engine::Vec2(400.f, 500.f)); });
    Frame([] {});
    Frame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Began, engine::Vec2(300.f, 600.f)); });
    Frame([&] { engine::Input::InjectTouch(0, engine::TouchPhase::Moved, engine::Vec2(300.f, 640.f)); });
    EXPECT_NEAR(orbit.targetRotationY, -40.f * 0.5f * 0.5f, 1e-3f);
}

}  // namespace
