/*
 * Checks how the live virtual camera is chosen, how CameraBrain carries the real camera from one
 * virtual camera to the next, and how OrbitFollow places a virtual camera around a target. Virtual
 * cameras hold a priority, a pose and a field of view; the brain sits on a separate object and
 * takes on the live camera's pose as frames are ticked. A change of priority is seen by the brain
 * on the next tick, and that tick shows the blend at weight 0. The orbit tests need no brain, as
 * they read the virtual camera's own transform.
 */
#include "engine/anim/CameraBrain.h"

#include <gtest/gtest.h>

#include "engine/anim/OrbitFollow.h"
#include "engine/anim/VirtualCamera.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Exact in binary, so a 2 s blend ends on exactly the sixteenth frame after the one that starts
// it.
constexpr double kDt = 0.125;

class CameraBrainTest : public ::testing::Test {
protected:
    void TearDown() override { FrameLoop::Shutdown(); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) FrameLoop::Tick(kDt);
    }
    // The order of calls matters to the tests: of two cameras with equal priority, the one made
    // later was enabled later and wins.
    static VirtualCamera& MakeCamera(const char* name, int priority, const Vec3& position, float fov = 60.f) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        VirtualCamera& cam = go.AddComponent<VirtualCamera>();
        cam.priority = priority;
        cam.fieldOfView = fov;
        return cam;
    }
};

// No frame is stepped here: Live() answers from the current priorities and enabled states at once.
TEST_F(CameraBrainTest, HighestPriorityIsLiveAndTiesGoToTheMostRecentlyEnabled) {
    VirtualCamera& a = MakeCamera("A", 10, Vec3(0.f));
    VirtualCamera& b = MakeCamera("B", 5, Vec3(0.f));
    EXPECT_EQ(VirtualCamera::Live(), &a);
    b.priority = 10;  // equal: B was enabled after A
    EXPECT_EQ(VirtualCamera::Live(), &b);
    a.SetEnabled(false);
    a.SetEnabled(true);  // now A is the most recent
    EXPECT_EQ(VirtualCamera::Live(), &a);
    // Priorities are still equal at 10, so Prioritize() wins the tie without disabling and
    // enabling the camera.
    b.Prioritize();
    EXPECT_EQ(VirtualCamera::Live(), &b);
    b.gameObject().SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), &a);
    a.priority = -1;
    EXPECT_EQ(VirtualCamera::Live(), &a);  // the only one left, whatever its priority
    a.SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
}

// At 1.5 s of 2 the linear progress is 0.75, and the ease gives 3 x 0.75² - 2 x 0.75³ = 0.84375.
// Position and field of view share this weight, so halfway the view is 50, between 40 and 60.
TEST_F(CameraBrainTest, BlendReachesTheMidpointHalfWayAndEndsOnTheNewCamera) {
    VirtualCamera& a = MakeCamera("Menu", 10, Vec3(0.f, 0.f, 0.f), 40.f);
    VirtualCamera& b = MakeCamera("Arsenal", 0, Vec3(8.f, 4.f, 0.f), 60.f);
    GameObject& real = GameObject::Create("MainCamera");
    CameraBrain& brain = real.AddComponent<CameraBrain>();
    brain.defaultBlend = {CameraBlendStyle::EaseInOut, 2.f};
    Step(1);
    EXPECT_EQ(brain.ActiveVirtualCamera(), &a);
    EXPECT_FALSE(brain.IsBlending());  // the first camera cuts in
    EXPECT_EQ(real.transform().position(), Vec3(0.f));

    b.priority = 20;
    Step(1);  // the change: the blend starts from the pose shown
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_EQ(real.transform().position(), Vec3(0.f));
    Step(8);  // 1 s of 2: ease-in-out is at 0.5
    EXPECT_NEAR(real.transform().position().x, 4.f, 1e-4);
    EXPECT_NEAR(real.transform().position().y, 2.f, 1e-4);
    EXPECT_NEAR(brain.OutputFieldOfView(), 50.f, 1e-4);
    Step(4);  // 1.5 s: the ease is past the middle and slowing
    EXPECT_NEAR(brain.BlendWeight(), 0.84375f, 1e-5);
    Step(4);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(real.transform().position(), Vec3(8.f, 4.f, 0.f));
    EXPECT_FLOAT_EQ(brain.OutputFieldOfView(), 60.f);
}

// The empty name in the second entry matches any camera left behind. The first of the three frames
// starts the blend at weight 0, so two frames count: 0.25 s of 1 s over 10 units gives 2.5. The
// cut then applies although that blend is unfinished.
TEST_F(CameraBrainTest, CustomBlendForAPairOverridesTheDefault) {
    VirtualCamera& a = MakeCamera("Menu", 10, Vec3(0.f));
    VirtualCamera& b = MakeCamera("Weapon", 0, Vec3(10.f, 0.f, 0.f));
    GameObject& real = GameObject::Create("MainCamera");
    CameraBrain& brain = real.AddComponent<CameraBrain>();
    brain.customBlends.push_back({"Menu", "Weapon", {CameraBlendStyle::Linear, 1.f}});
    brain.customBlends.push_back({"", "Menu", {CameraBlendStyle::Cut, 0.f}});
    Step(1);
    b.priority = 20;
    Step(3);  // 0.25 s of a 1 s linear blend
    EXPECT_NEAR(real.transform().position().x, 2.5f, 1e-4);
    b.priority = 0;  // back to Menu: any camera to Menu cuts
    Step(1);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(real.transform().position(), Vec3(0.f));
    (void)a;
}

// The offset is 5 back and 2 up from the target at (1, 0, 1), so axis 0 gives z = 1 - 5 = -4 and
// the half turn gives z = 1 + 5 = 6.
TEST_F(CameraBrainTest, OrbitFollowPlacesTheCameraByItsHorizontalAxisInDegrees) {
    GameObject& drone = GameObject::Create("Drone");
    drone.transform().SetPosition(Vec3(1.f, 0.f, 1.f));
    VirtualCamera& cam = MakeCamera("Orbit", 10, Vec3(0.f));
    OrbitFollow& orbit = cam.gameObject().AddComponent<OrbitFollow>();
    orbit.target = &drone.transform();
    orbit.radius = 5.f;
    orbit.height = 2.f;
    struct Case {
        float axis;
        Vec3 expected;
    };
    const Case cases[] = {
        {0.f, {1.f, 2.f, -4.f}},   // behind the target
        {90.f, {-4.f, 2.f, 1.f}},  // a quarter turn about up takes -Z to -X
        {270.f, {6.f, 2.f, 1.f}},  // wrapped to -90
        {-180.f, {1.f, 2.f, 6.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        orbit.horizontalAxis.value = c.axis;
        Step(1);
        // The second test allows for the rounding that sine and cosine leave at quarter turns.
        EXPECT_TRUE(math::Approximately(cam.transform().position(), c.expected) ||
                    glm::length(cam.transform().position() - c.expected) < 1e-4f);
        // It looks at the target.
        const Vec3 toTarget = math::Normalize(drone.transform().position() - cam.transform().position());
        EXPECT_NEAR(glm::dot(cam.transform().forward(), toTarget), 1.f, 1e-4);
    }
    // The lower end of the range is kept as it is and not turned into +180.
    EXPECT_FLOAT_EQ(orbit.horizontalAxis.value, -180.f);
}

// The start is taken after the first step, once the camera has snapped into place, so the gap
// measured is that of the quarter turn alone. The limit of 0.14 is one percent of 14 m.
TEST_F(CameraBrainTest, OrbitDampingApproachesTheDesiredPosition) {
    GameObject& drone = GameObject::Create("Drone");
    VirtualCamera& cam = MakeCamera("Orbit", 10, Vec3(0.f));
    OrbitFollow& orbit = cam.gameObject().AddComponent<OrbitFollow>();
    orbit.target = &drone.transform();
    orbit.positionDamping = 1.f;
    Step(1);  // the first step snaps
    const Vec3 start = cam.transform().position();
    orbit.horizontalAxis.value = 90.f;
    Step(1);
    const float left = glm::length(orbit.DesiredPosition() - cam.transform().position());
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(left, glm::length(orbit.DesiredPosition() - start));
    Step(8);  // over a second: more than 99% of the 14 m gap closed
    EXPECT_LT(glm::length(orbit.DesiredPosition() - cam.transform().position()), 0.14f);
}

}  // namespace
}  // namespace engine
