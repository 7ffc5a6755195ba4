/*
 * Checks how hits make a vehicle's visual tilt, shake and recover, and how hits and blasts reach
 * the object they strike. A test calls either the handler or ImpactNotify, which looks for a
 * receiver on the struck object and its ancestors. Effects and the camera shake request come
 * within the call, while the pivot moves over later frames. So events are checked right after the
 * hit, and angles after stepping the scene by 0.01 s frames.
 */
#include "game/battle/VehicleImpactHandler.h"

#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "game/battle/ImpactNotify.h"
#include "game/events/CombatEvents.h"
#include "tests/support/EngineFixture.h"

using namespace game;
using namespace game::impact;
namespace m = engine::math;

namespace {

constexpr double kDt = 0.01;

class VehicleImpactHandlerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Subscribed after the base set-up and kept in a member, so the subscription lasts as long
        // as the test that reads shakeIds.
        shakes = CombatEvents::Subscribe<CameraShakeRequestedEvent>(
            [this](const CameraShakeRequestedEvent& e) { shakeIds.push_back(e.ShakeId); });
    }
    // A vehicle whose visual root tilts; randomness off so that angles are exact.
    VehicleImpactHandler& MakeVehicle() {
        engine::GameObject& root = engine::GameObject::Create("Tank");
        // The pivot is a child, so a tilt turns the visual and leaves the root with its box
        // collider where it is.
        engine::GameObject& visual = engine::GameObject::Create("Visual", &root.transform());
        // Switched off while the handler gets its pivot and settings, so it goes live with them in
        // place.
        root.SetActive(false);
        auto& h = root.AddComponent<VehicleImpactHandler>();
        h.tiltPivot = &visual.transform();
        h.tiltAngleRandomRange = 0.f;
        h.tiltAxisJitterDegrees = 0.f;
        root.AddComponent<engine::BoxCollider>().size = engine::Vec3(2.f);
        root.SetActive(true);
        return h;
    }
    // The angle between the rest pose and the current pose, in degrees. It has no sign or axis, so
    // tests that care about the direction rotate the up vector instead.
    static float TiltOf(const VehicleImpactHandler& h, const engine::Transform& pivot) {
        return m::Angle(h.BaseTiltLocalRotation(), pivot.localRotation());
    }
    std::shared_ptr<IDisposable> shakes;
    std::vector<std::string> shakeIds;
};

TEST_F(VehicleImpactHandlerTest, BulletTiltEasesOutAndRecoversInOneFifthOfASecond) {
    auto& h = MakeVehicle();
    engine::Transform& pivot = *h.tiltPivot;
    int sparks = 0;
    // The build callback runs for a spark that is created, which makes the counter the number of
    // sparks.
    h.bulletSparkEffectTemplate = engine::ObjectTemplate("Spark", [&](engine::GameObject&) { ++sparks; });
    // The shot flies along +Z and meets the 2-unit box on its face at z = -1.
    ImpactNotify::NotifyBulletImpact(&h.gameObject(), {0.f, 0.f, -1.f}, {0.f, 0.f, -1.f}, {0.f, 0.f, 1.f},
                                     10.f);
    EXPECT_EQ(sparks, 1);
    ASSERT_EQ(shakeIds.size(), 1u);
    EXPECT_EQ(shakeIds[0], "projectile.bullet.impact");
    Step(15, kDt);  // 0.15 s: the tilt's end
    EXPECT_NEAR(TiltOf(h, pivot), 3.f, 0.05f);
    // Tipped away from the shot: the top moves along +Z.
    EXPECT_GT(m::Rotate(pivot.localRotation(), m::kUp).z, 0.f);
    // 0.19 s into the recovery a trace of the tilt must be left; two more frames pass the 0.2 s
    // mark and it must be gone.
    Step(19, kDt);
    EXPECT_GT(TiltOf(h, pivot), 0.01f);
    Step(2, kDt);  // 0.2 s of recovery
    EXPECT_LT(TiltOf(h, pivot), 1e-3f);
}

// A hit during a running tilt first brings the pivot back to base within 0.08 s and then starts
// its own tilt. Starting from the half-tilted pose would mix the two directions.
TEST_F(VehicleImpactHandlerTest, ASecondHitReturnsToBaseQuicklyThenTiltsFromThere) {
    auto& h = MakeVehicle();
    engine::Transform& pivot = *h.tiltPivot;
    h.OnBulletImpact({}, {}, {1.f, 0.f, 0.f}, 1.f);
    Step(5, kDt);
    const float firstTilt = TiltOf(h, pivot);
    // A linear tilt would stand at 3 * 0.05 / 0.15 = 1 degree here. Easing out moves faster at
    // first, so the angle is already larger.
    EXPECT_GT(firstTilt, 1.f);
    h.OnBulletImpact({}, {}, {0.f, 0.f, 1.f}, 1.f);  // 0.05 s later, another direction
    Step(7, kDt);
    EXPECT_LT(TiltOf(h, pivot), firstTilt);
    Step(1, kDt);  // 0.08 s: back at base exactly, the new tilt starts there
    Step(1, kDt);
    EXPECT_GT(m::Rotate(pivot.localRotation(), m::kUp).z, 0.f);
    // The first hit tipped the top along X. Nothing of that may remain once the second tilt runs.
    EXPECT_NEAR(m::Rotate(pivot.localRotation(), m::kUp).x, 0.f, 1e-4f);
}

struct ClampCase {
    float angle;
    float limit;
    float expected;
};
// The last row shows that a limit of 0 means no limit, not a tilt of 0.
constexpr ClampCase kClamp[] = {{30.f, 22.f, 22.f}, {10.f, 22.f, 10.f}, {30.f, 0.f, 30.f}};

TEST_F(VehicleImpactHandlerTest, TiltIsClampedExactlyAtTheLimit) {
    for (const auto& c : kClamp) {
        SCOPED_TRACE(c.angle);
        auto& h = MakeVehicle();
        h.maxTiltAngleDeg = c.limit;
        h.rocketDirectTiltAngle = c.angle;
        h.OnRocketDirectImpact({}, {}, {1.f, 0.f, 0.f}, 1.f);
        // After 0.35 s the rocket's tilt is at its full angle, so the limit can be compared
        // directly.
        Step(35, kDt);
        EXPECT_NEAR(TiltOf(h, *h.tiltPivot), c.expected, 0.05f);
    }
}

// A vertical shot is parallel to up, so their cross product is zero and gives no tilt axis. A
// fixed axis has to step in, or the rotation would be undefined.
TEST_F(VehicleImpactHandlerTest, AShotStraightDownTipsAboutUpCrossForward) {
    auto& h = MakeVehicle();
    h.OnBulletImpact({}, {}, {0.f, -1.f, 0.f}, 1.f);
    Step(15, kDt);
    // Axis = up x forward = +X (left-handed: a positive turn about +X tips the top toward +Z).
    const engine::Vec3 top = m::Rotate(h.tiltPivot->localRotation(), m::kUp);
    EXPECT_NEAR(top.x, 0.f, 1e-4f);
    // The sine of 3 degrees is about 0.052, so 0.04 proves a real tilt; the sign is left open.
    EXPECT_GT(std::fabs(top.z), 0.04f);
}

TEST_F(VehicleImpactHandlerTest, BlastInRadiusNotifiesByClosestPointFalloff) {
    // Three probes: one around the centre, one 2 units away, one exactly at the falloff distance.
    struct Probe final : engine::Component, IRocketBlastImpactReceiver {
        std::vector<float> factors;
        void OnRocketBlastImpact(const engine::Vec3&, float, float f) override { factors.push_back(f); }
    };
    auto probe = [](const engine::Vec3& at) -> Probe& {
        engine::GameObject& go = engine::GameObject::Create("Probe");
        go.transform().SetPosition(at);
        go.AddComponent<engine::SphereCollider>().radius = 0.5f;
        return go.AddComponent<Probe>();
    };
    Probe& inside = probe({0.f, 0.f, 0.f});
    Probe& near = probe({2.5f, 0.f, 0.f});  // closest point 2 away
    Probe& edge = probe({0.f, 0.f, 4.5f});  // closest point 4 away
    // The factor is 1 - distance / 4, with the distance taken to the closest point: 2.5 - 0.5 = 2
    // gives 0.5. The edge probe is within the search radius of 5, but its factor is 0, so it isn't
    // notified.
    ImpactNotify::NotifyRocketBlastInRadius({0.f, 0.f, 0.f}, 5.f, 4.f, engine::Physics::kAllLayers);
    ASSERT_EQ(inside.factors.size(), 1u);
    EXPECT_FLOAT_EQ(inside.factors[0], 1.f);
    ASSERT_EQ(near.factors.size(), 1u);
    EXPECT_NEAR(near.factors[0], 0.5f, 1e-3f);
    EXPECT_TRUE(edge.factors.empty());
}

TEST_F(VehicleImpactHandlerTest, BlastShakesThePivotAndPutsItBack) {
    auto& h = MakeVehicle();
    engine::Transform& pivot = *h.tiltPivot;
    // With no blast tilt, the position shake is all that moves the pivot.
    h.blastTiltAngle = 0.f;
    int effects = 0;
    h.rocketBlastEffectTemplate = engine::ObjectTemplate("Blast", [&](engine::GameObject&) { ++effects; });
    h.tiltPivot->gameObject().transform().SetLocalPosition({0.f, 0.f, 0.f});
    ImpactNotify::NotifyRocketBlastImpact(&h.gameObject(), {-3.f, 0.f, 0.f}, 3.f, 0.5f);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(shakeIds.back(), "explosion.heavy");
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        Step(1, kDt);
        // A single sample could happen to lie near the rest position, so the movement is gathered
        // over ten frames while the bound is checked on each.
        moved = moved || m::Magnitude(pivot.localPosition()) > 1e-4f;
        EXPECT_LE(m::Magnitude(pivot.localPosition()), 0.03f * 1.8f);
    }
    EXPECT_TRUE(moved);
    Step(15, kDt);
    // Compared exactly: the shake has to restore the stored position, since a small remainder
    // would add up over many blasts.
    EXPECT_EQ(pivot.localPosition(), engine::Vec3(0.f));
}

TEST_F(VehicleImpactHandlerTest, RotationFromNormalFollowsTheRicochet) {
    // Reflecting (1, -1, 0) about +Y gives (1, 1, 0), whose normalized parts are 0.7071.
    const engine::Quat r = ImpactNotify::RotationFromHitNormal({0.f, 1.f, 0.f}, {1.f, -1.f, 0.f});
    const engine::Vec3 f = m::Rotate(r, m::kForward);
    EXPECT_NEAR(f.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(f.y, 0.7071f, 1e-3f);
    // Straight on: the reflection is the normal itself, up is swapped for forward, no NaN.
    const engine::Vec3 g =
        m::Rotate(ImpactNotify::RotationFromHitNormal({0.f, 1.f, 0.f}, {0.f, -1.f, 0.f}), m::kForward);
    EXPECT_NEAR(g.y, 1.f, 1e-4f);
    const engine::Vec3 z = m::Rotate(ImpactNotify::RotationFromHitNormal({0.f, 0.f, 0.f}), m::kForward);
    EXPECT_NEAR(z.y, 1.f, 1e-4f);  // no normal: world up
}

TEST_F(VehicleImpactHandlerTest, AHitOnAnObjectWithoutReceiverDoesNothing) {
    engine::GameObject& rock = engine::GameObject::Create("Rock");
    // Neither a missing receiver nor a null object may request a shake. The count of 1 at the end
    // also depends on these two adding nothing.
    ImpactNotify::NotifyBulletImpact(&rock, {}, {}, {0.f, 0.f, 1.f}, 1.f);
    ImpactNotify::NotifyBulletImpact(nullptr, {}, {}, {0.f, 0.f, 1.f}, 1.f);
    EXPECT_TRUE(shakeIds.empty());
    // A child collider of a vehicle reaches the handler on its ancestor.
    auto& h = MakeVehicle();
    engine::GameObject& track = engine::GameObject::Create("Track", &h.transform());
    ImpactNotify::NotifyRocketDirectImpact(&track, {}, {}, {0.f, 0.f, 1.f}, 1.f);
    ASSERT_EQ(shakeIds.size(), 1u);
    EXPECT_EQ(shakeIds[0], "projectile.rocket.impact");
}

}  // namespace
