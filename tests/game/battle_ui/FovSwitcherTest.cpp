/*
 * Tests a button that cycles a camera through the fields of view listed in a config. A click or a
 * direct SwitchFov call moves the index on, changes the label at once and starts a timed
 * transition from the camera's current value, which later steps carry out. The switcher is woken
 * only after its camera, config, button and label are set, and the first option is applied without
 * a transition.
 */
#include "game/battle_ui/FovSwitcher.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class FovSwitcherTest : public testing_support::EngineTest {};

}  // namespace

TEST_F(FovSwitcherTest, CyclesTheOptionsAndASecondSwitchStartsFromWhereTheFirstGot) {
    auto& camera = engine::GameObject::Create("Camera").AddComponent<engine::render::Camera>();
    // 90 is none of the options, so reaching 60 shows that the component set it.
    camera.fieldOfView = 90.f;
    auto config = std::make_shared<FovConfig>();
    config->options[0].fieldOfView = 60.f;
    config->options[0].text = "1×";
    config->options[1].fieldOfView = 40.f;
    config->options[1].text = "2×";
    config->options[2].fieldOfView = 20.f;
    config->options[2].text = "4×";

    engine::GameObject& ui = engine::GameObject::Create("FovButton");
    ui.SetActive(false);  // wakes once wired, as a built scene does
    auto& button = ui.AddComponent<engine::Button>();
    auto& label = engine::GameObject::Create("Label", &ui.transform()).AddComponent<engine::Text>();
    auto& fov = ui.AddComponent<FovSwitcher>();
    fov.targetCamera = &camera;
    fov.config = config;
    fov.switchButton = &button;
    fov.text = &label;
    ui.SetActive(true);
    Step(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.f);  // option 0 at once
    EXPECT_EQ(label.text, "1×");

    button.onClick.Invoke();
    EXPECT_EQ(fov.CurrentIndex(), 1);
    EXPECT_EQ(label.text, "2×");
    Step(6);  // 0.1 s of the 0.3 s transition toward 40
    const float midway = camera.fieldOfView;
    EXPECT_LT(midway, 60.f);
    EXPECT_GT(midway, 40.f);

    fov.SwitchFov();  // toward 20, from where the first transition got
    // One frame in, the value has neither jumped back to 60 nor straight to 20.
    Step(1);
    EXPECT_LT(camera.fieldOfView, midway);
    EXPECT_GT(camera.fieldOfView, 20.f);
    // Thirty frames are 0.5 s, past the 0.3 s a transition takes.
    Step(30);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 20.f);

    fov.SwitchFov();  // wraps to the first option
    Step(30);
    EXPECT_EQ(fov.CurrentIndex(), 0);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.f);
}
