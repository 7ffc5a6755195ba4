#include "engine/physics/Rigidbody.h"

#include <cstring>

#include "PhysicsTestScene.h"
#include "engine/core/Random.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class RigidbodySim : public physics_test::PhysicsScene {
protected:
    // Gravity is off by default and angular drag is zero, so that the pushes a test applies aren't
    // mixed with a fall or a decaying spin.
    Rigidbody& Body(const Vec3& pos, float mass = 1.f, bool gravity = false) {
        GameObject& go = Object("Body", pos);
        go.AddComponent<SphereCollider>().radius = 0.5f;
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        rb.angularDrag = 0.f;
        return rb;
    }
};

// Force and Acceleration show up only after the step: 10 / 2 * 0.02 = 0.1 and 10 * 0.02 = 0.2.
// Impulse and VelocityChange act at once: 10 / 2 = 5 and 10. Only Force and Impulse divide by the
// mass.
TEST_F(RigidbodySim, ForceModesChangeVelocityByMassAndStep) {
    struct Case {
        ForceMode mode;
        float immediate;  // velocity right after the call
        float afterStep;  // velocity after one step
    };
    // Mass 2, amount 10, step 0.02.
    const Case cases[] = {
        {ForceMode::Force, 0.f, 10.f / 2.f * kStep},
        {ForceMode::Acceleration, 0.f, 10.f * kStep},
        {ForceMode::Impulse, 5.f, 5.f},
        {ForceMode::VelocityChange, 10.f, 10.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& rb = Body({0, 0, 0}, 2.f);
        rb.AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(rb.velocity().x, c.immediate, 1e-5f);
        Frames(1);
        EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-5f);
        EXPECT_NEAR(rb.velocity().y, 0.f, 1e-6f);
        Frames(1);  // a force acts for one step only
        EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-5f);
        // Empties the scene, since the next case puts its body at the same spot and the two would
        // overlap.
        FrameLoop::Shutdown();
    }
}

TEST_F(RigidbodySim, ForceOffTheCentreAlsoTurns) {
    Rigidbody& rb = Body({0, 0, 0});
    // The lever arm (0.5, 0, 0) crossed with the impulse (0, 0, 1) gives an angular impulse of 0.5
    // about the Y axis. A solid sphere of this size and mass has inertia 0.4 * 1 * 0.25 = 0.1,
    // which would mean about 5 rad/s; the check asks only for more than 1.
    rb.AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 1.f, 1e-5f);
    EXPECT_GT(glm::length(rb.angularVelocity()), 1.f);
    Rigidbody& other = Body({5, 0, 0});
    // VelocityChange skips the inertia, so the 2 becomes the angular velocity directly.
    other.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    ExpectNear(other.angularVelocity(), {0, 2, 0}, 1e-5f);
    ExpectNear(other.velocity(), Vec3(0.f), 1e-6f);
}

// The share of the force is 1 - distance / radius. Half way: 1 - 4.5 / 9 = 0.5, so 10 becomes 5.
// With the centre inside the collider, the distance to the centre of mass is 0.2, so 1 - 0.2 / 10
// = 0.98 gives 9.8, pointing down because the blast sits above.
TEST_F(RigidbodySim, ExplosionForceFallsOffLinearlyFromTheNearestColliderPoint) {
    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        float upwards;
        bool withCollider;
        Vec3 expected;  // velocity after an impulse of 10 on mass 1
    };
    // For the upward case, the direction is taken as if the blast were 4.5 lower: from (0, -4.5,
    // 0) to the nearest point (4.5, 0, 0) is a 45 degree slope, so each axis gets 5 * sqrt(0.5).
    // The falloff still uses the real centre.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        // The body is a sphere of radius 0.5 at (5, 0, 0): its point nearest the origin is 4.5 away.
        {"half way", {0, 0, 0}, 9.f, 0.f, true, {5, 0, 0}},
        {"beyond the radius", {0, 0, 0}, 4.f, 0.f, true, {0, 0, 0}},
        {"exactly at the radius", {0, 0, 0}, 4.5f, 0.f, true, {0, 0, 0}},
        {"radius 0 gives the full force anywhere", {-100, 0, 0}, 0.f, 0.f, true, {10, 0, 0}},
        {"upward modifier bends the direction only", {0, 0, 0}, 9.f, 4.5f, true, {5 * d, 5 * d, 0}},
        {"centre inside: the centre of mass stands in", {5, 0.2f, 0}, 10.f, 0.f, true, {0, -9.8f, 0}},
        {"no collider: the centre of mass", {0, 0, 0}, 10.f, 0.f, false, {5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = Object("Body", {5, 0, 0});
        if (c.withCollider) go.AddComponent<SphereCollider>().radius = 0.5f;
        auto& rb = go.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.AddExplosionForce(10.f, c.center, c.radius, c.upwards, ForceMode::Impulse);
        ExpectNear(rb.velocity(), c.expected, 1e-4f);
        // Pushed along a line through the centre of mass: no spin.
        if (c.upwards == 0.f) ExpectNear(rb.angularVelocity(), Vec3(0.f), 1e-4f);
        FrameLoop::Shutdown();
    }
}

TEST_F(RigidbodySim, ExplosionMissesInactiveAndKinematicBodiesAndUsesForceMode) {
    Rigidbody& inactive = Body({1, 0, 0});
    inactive.gameObject().SetActive(false);
    inactive.AddExplosionForce(10.f, {0, 0, 0}, 5.f, 0.f, ForceMode::Impulse);
    // Reactivated before the velocity is read, to show that the push was dropped and not kept for
    // later.
    inactive.gameObject().SetActive(true);
    ExpectNear(inactive.velocity(), Vec3(0.f), 1e-6f);

    Rigidbody& kinematic = Body({0, 0, 3});
    kinematic.SetKinematic(true);
    kinematic.AddExplosionForce(10.f, {0, 0, 0}, 5.f, 0.f, ForceMode::Impulse);
    ExpectNear(kinematic.velocity(), Vec3(0.f), 1e-6f);

    // Ordinary force mode: the push acts over the next step.
    Rigidbody& rb = Body({0, 0, -3});
    // The last two arguments are left out, which means no upward modifier and a push that waits
    // for the step. The sphere's surface is 3 - 0.5 = 2.5 away, so 50 of the 100 arrive, and mass
    // 1 over 0.02 s gives a speed of 1 along -Z.
    rb.AddExplosionForce(100.f, {0, 0, 0}, 5.f);  // 2.5 away: half of it
    ExpectNear(rb.velocity(), Vec3(0.f), 1e-6f);
    Frames(1);
    EXPECT_NEAR(rb.velocity().z, -50.f * kStep, 1e-4f);
}

TEST_F(RigidbodySim, KinematicSwitchTakesEffectAtOnce) {
    GameObject& go = Object("Part", {0, 10, 0});
    go.AddComponent<BoxCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    Frames(20);
    ExpectNear(go.transform().position(), {0, 10, 0}, 1e-6f);  // kinematic bodies ignore gravity
    rb.AddForce({0, 0, 10}, ForceMode::Impulse);
    ExpectNear(rb.velocity(), Vec3(0.f), 1e-6f);

    // This move and the impulse below have no frame between them and the switch, so both the new
    // pose and the dynamic state must already count when the force is applied.
    go.transform().SetPosition({0, 8, 0});  // moved as a kinematic part
    rb.SetKinematic(false);
    rb.AddForce({0, 0, 10}, ForceMode::Impulse);  // right after the switch
    EXPECT_NEAR(rb.velocity().z, 10.f, 1e-5f);
    // Ten frames are 0.2 s: free fall covers about 0.2 and the impulse about 2 along Z, so both
    // bounds leave some slack.
    Frames(10);
    EXPECT_LT(go.transform().position().y, 8.f - 0.1f);
    EXPECT_GT(go.transform().position().z, 1.5f);

    // The body is moving fast here; going kinematic must drop that velocity, or it would drift
    // from the held position.
    rb.SetKinematic(true);
    const Vec3 held = go.transform().position();
    Frames(5);
    ExpectNear(go.transform().position(), held, 1e-6f);
    ExpectNear(rb.velocity(), Vec3(0.f), 1e-6f);
}

TEST_F(RigidbodySim, TransformsFollowBodiesAndBodiesFollowTransforms) {
    Ground({0, 0, 0});
    // A falling body writes its pose: after 0.5 s of free fall it is about g t^2 / 2 lower.
    Rigidbody& falling = Body({0, 20, 0}, 1.f, true);
    falling.angularDrag = 0.05f;
    Frames(25);
    // The tolerance allows for stepwise integration: updating velocity before position falls 9.81
    // * 0.0004 * 325 = 1.275 in 25 steps, against 1.226 by the formula.
    EXPECT_NEAR(falling.transform().position().y, 20.f - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(falling.position().y, falling.transform().position().y, 1e-5f);
    // Teleporting a simulated body through its transform: it carries on from there.
    falling.transform().SetPosition({10, 30, 0});
    Frames(1);
    EXPECT_NEAR(falling.transform().position().x, 10.f, 1e-4f);
    EXPECT_GT(falling.transform().position().y, 29.f);
    // A landed body rests on the ground.
    Frames(200);
    EXPECT_NEAR(falling.transform().position().y, 0.5f, 0.05f);

    // A kinematic body moved by its transform pushes the queries and bodies where it now is.
    GameObject& mover = Object("Mover", {-10, 1, 0});
    mover.AddComponent<BoxCollider>().size = Vec3(2.f);
    mover.AddComponent<Rigidbody>().SetKinematic(true);
    mover.transform().SetPosition({-10, 1, 20});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 1, 0}, {0, 0, 1}, hit, 100.f));
    // The box has half size 1 and its centre is now at z = 20, so the near face is at 19.
    EXPECT_NEAR(hit.distance, 19.f, 2e-3f);
    EXPECT_EQ(hit.rigidbody, mover.GetComponent<Rigidbody>());

    // A child collider of a simulated body moves with it.
    GameObject& parent = Object("Crate", {20, 5, 0});
    // The crate has no collider of its own; the lid's is the only one the body gets.
    auto& crate = parent.AddComponent<Rigidbody>();
    crate.useGravity = false;
    GameObject& lid = Object("Lid", {20, 6, 0}, &parent.transform());
    auto& lidBox = lid.AddComponent<BoxCollider>();
    crate.SetVelocity({0, 0, 5});
    Frames(10);
    EXPECT_NEAR(lid.transform().position().z, 1.f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({20, 6, -10}, {0, 0, 1}, hit, 100.f));
    EXPECT_EQ(hit.collider, &lidBox);
    // The lid moved 5 * 0.2 = 1 along Z, so its near face is at 0.5, which is 10.5 from the ray's
    // start at -10.
    EXPECT_NEAR(hit.distance, 10.5f, 2e-3f);
}

TEST_F(RigidbodySim, ColliderAddedAtRunTimeJoinsTheBodyAndMovesItsCentreOfMass) {
    GameObject& go = Object("Hull", {0, 0, 0});
    go.AddComponent<BoxCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.angularDrag = 0.f;
    ExpectNear(rb.worldCenterOfMass(), {0, 0, 0}, 1e-5f);
    GameObject& pod = Object("Pod", {2, 0, 0}, &go.transform());
    auto& podBox = pod.AddComponent<BoxCollider>();
    ExpectNear(rb.worldCenterOfMass(), {1, 0, 0}, 1e-5f);  // two equal boxes
    RaycastHit hit;
    // No frame has run since the pod was added, so the query itself has to see the new collider.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit, 10.f));
    EXPECT_EQ(hit.collider, &podBox);
    EXPECT_EQ(hit.rigidbody, &rb);
    // Spun about its centre of mass, the pair turns about (1, 0, 0) and the object's origin moves.
    rb.SetAngularVelocity({0, 3.14159265f, 0});
    Frames(50);  // half a turn
    ExpectNear(go.transform().position(), {2, 0, 0}, 0.02f);
    ExpectNear(rb.worldCenterOfMass(), {1, 0, 0}, 1e-3f);
    // With the pod's box out, only the hull's box counts, and its centre is the object's origin.
    podBox.SetEnabled(false);
    ExpectNear(rb.worldCenterOfMass(), go.transform().position(), 1e-4f);
}

TEST_F(RigidbodySim, MovePositionCarriesAKinematicBodyThroughTheStep) {
    GameObject& go = Object("Platform", {0, 0, 0});
    go.AddComponent<BoxCollider>().size = {4, 0.5f, 4};
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    // On a kinematic body these two only record a target; the transform reaches it during the next
    // step.
    rb.MovePosition({0, 0, 1});
    rb.MoveRotation(math::Euler(0, 90, 0));
    EXPECT_NEAR(go.transform().position().z, 0.f, 1e-6f);  // not before the step
    Frames(1);
    ExpectNear(go.transform().position(), {0, 0, 1}, 1e-5f);
    EXPECT_NEAR(math::Angle(go.transform().rotation(), math::Euler(0, 90, 0)), 0.f, 0.05f);
}

TEST_F(RigidbodySim, ResetWorldRebuildsFromTheComponentsInIt) {
    Ground({0, 0, 0});
    Rigidbody& rb = Body({0, 5, 0}, 1.f, true);
    rb.SetVelocity({1, 0, 0});
    const int objects = Physics::ObjectCount();
    Physics::ResetWorld();
    EXPECT_EQ(Physics::ObjectCount(), 0);
    // The raycast must come before the count, because the world stays empty until something uses
    // it.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20.f));  // rebuilt on use
    EXPECT_EQ(Physics::ObjectCount(), objects);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-6f);
    Frames(5);
    EXPECT_GT(rb.transform().position().x, 0.05f);
}

TEST_F(RigidbodySim, SleepAndWakeUp) {
    Rigidbody& rb = Body({0, 0, 0}, 1.f, true);
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    Frames(5);
    // Awake, the body would have dropped about 0.05 in these five frames.
    ExpectNear(rb.transform().position(), Vec3(0.f), 1e-6f);
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
    Frames(5);
    EXPECT_LT(rb.transform().position().y, -0.01f);
}

TEST_F(RigidbodySim, BodyStateSurvivesDisableAndFixedStepIsSettable) {
    Rigidbody& rb = Body({0, 0, 0});
    rb.SetVelocity({1, 0, 0});
    rb.SetEnabled(false);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-6f);
    // Had this been kept, the body would race off at 101 instead of covering 1 * 10 * 0.01 = 0.1.
    rb.AddForce({100, 0, 0}, ForceMode::Impulse);  // out of the world: nothing
    rb.SetEnabled(true);
    Time::SetFixedDeltaTime(0.01f);
    // Ticks by hand, because Frames advances by kStep and would no longer match the fixed step.
    for (int i = 0; i < 10; ++i) FrameLoop::Tick(0.01);
    EXPECT_NEAR(rb.transform().position().x, 0.1f, 1e-4f);
}

// Fixed-seed stack: five boxes on the ground and a thrown one; the whole run is replayed after a full reset.
std::vector<float> RunStack(int frames) {
    // Must precede the first draw. The draws below then come in a fixed order, so adding or moving
    // one changes the whole scene.
    Random::InitState(1234);
    auto& ground = GameObject::Create("Ground");
    // One unit thick and centred at -0.5, which puts the top face at y = 0. The boxes start with
    // their lowest centre at 0.5 and gaps of 0.01 between them.
    ground.AddComponent<BoxCollider>().size = {40, 1, 40};
    ground.transform().SetPosition({0, -0.5f, 0});
    std::vector<Transform*> boxes;
    for (int i = 0; i < 5; ++i) {
        auto& go = GameObject::Create("Box");
        go.transform().SetPosition(
            {Random::Range(-0.05f, 0.05f), 0.5f + i * 1.01f, Random::Range(-0.05f, 0.05f)});
        go.transform().SetRotation(math::Euler(0, Random::Range(0.f, 20.f), 0));
        go.AddComponent<BoxCollider>();
        go.AddComponent<Rigidbody>().mass = Random::Range(0.5f, 2.f);
        boxes.push_back(&go.transform());
    }
    auto& thrown = GameObject::Create("Thrown");
    thrown.transform().SetPosition({-6, 2.5f, 0});
    thrown.AddComponent<SphereCollider>().radius = 0.4f;
    auto& rb = thrown.AddComponent<Rigidbody>();
    rb.mass = 3.f;
    rb.SetVelocity({12, 1, Random::Range(-1.f, 1.f)});
    // Added last, so the ball has index 5 in each frame's poses, after the five boxes.
    boxes.push_back(&thrown.transform());
    std::vector<float> poses;
    for (int f = 0; f < frames; ++f) {
        FrameLoop::Tick(0.02);
        for (Transform* t : boxes) {
            const Vec3 p = t->position();
            const Quat q = t->rotation();
            // Seven floats per object and six objects make 42 per frame, or 6300 for 150 frames.
            // The test below relies on this layout.
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
    }
    FrameLoop::Shutdown();
    return poses;
}

TEST_F(RigidbodySim, FixedSeedStackReplaysBitIdentically) {
    const std::vector<float> first = RunStack(150);
    EXPECT_EQ(Physics::ObjectCount(), 0);
    Physics::ResetWorld();
    const std::vector<float> second = RunStack(150);
    ASSERT_EQ(first.size(), second.size());
    // Compares raw bytes, so even a difference in the last bit of one float fails, which a
    // tolerance would hide.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Something happened: the thrown ball hit the stack and knocked a box away from its start.
    const std::size_t last = first.size() - 6 * 7;
    float maxShift = 0.f;
    for (int i = 0; i < 5; ++i) maxShift = std::max(maxShift, std::fabs(first[last + i * 7 + 0]));
    EXPECT_GT(maxShift, 0.2f);
}

// A part that moves against its body (a turning turret, a rocking load) changes the body's centre of mass
// but not where the body's object is, and does not set a resting body moving.
TEST_F(RigidbodySim, APartMovingAgainstItsBodyLeavesTheBodyWhereItIs) {
    Rigidbody& rb = Body({10, 2, 30});
    GameObject& part = Object("Part", {11, 2, 30}, &rb.transform());
    part.AddComponent<BoxCollider>().size = Vec3(1.f);
    Frames(2);
    for (int i = 0; i < 30; ++i) {
        part.transform().SetLocalPosition({std::sin(i * 0.3f) * 2.f, 0.f, std::cos(i * 0.3f) * 2.f});
        part.transform().SetLocalRotation(glm::angleAxis(i * 0.2f, Vec3(0, 1, 0)));
        Frames(1);
        SCOPED_TRACE(i);
        ExpectNear(rb.transform().position(), {10, 2, 30}, 1e-4f);
        EXPECT_LT(glm::length(rb.velocity()), 1e-4f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(part.transform().position() + Vec3(0, 5, 0), {0, -1, 0}, hit, 10.f));
    EXPECT_EQ(hit.transform, &part.transform());
}

}  // namespace
