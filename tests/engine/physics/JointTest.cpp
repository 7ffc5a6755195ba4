/*
 * Checks hinge and cone-twist joints by stepping a real physics scene frame by frame and measuring
 * where the jointed bodies go. A body is built with a collider, a Rigidbody and then a joint,
 * whose anchor is an offset from that body; with no connectedBody the joint holds to the world.
 * Position checks allow a small slack, since the joints are held by an iterative solver.
 */
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"

#include "PhysicsTestScene.h"

using namespace engine;

namespace {

class Joints : public physics_test::PhysicsScene {};

TEST_F(Joints, HingeToTheWorldSwingsInItsPlaneAtAFixedDistance) {
    GameObject& bob = Object("Bob", {2, 5, 0});
    bob.AddComponent<SphereCollider>().radius = 0.25f;
    bob.AddComponent<Rigidbody>();
    auto& hinge = bob.AddComponent<HingeJoint>();
    hinge.anchor = {-2, 0, 0};  // the pivot at (0, 5, 0)
    hinge.axis = {0, 0, 1};
    // Bob starts level with the pivot at y 5 and hangs 2 below it at the lowest, y 3, so 3.2 is
    // reached only near the bottom.
    float lowest = 5.f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const Vec3 p = bob.transform().position();
        EXPECT_NEAR(glm::length(p - Vec3(0, 5, 0)), 2.f, 0.02f);
        EXPECT_NEAR(p.z, 0.f, 1e-3f);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_LT(lowest, 3.2f);  // it swung down through the bottom
}

TEST_F(Joints, HingeLimitsStopTheSwing) {
    GameObject& door = Object("Door", {1, 0, 0});
    door.AddComponent<BoxCollider>().size = {2, 2, 0.1f};
    auto& rb = door.AddComponent<Rigidbody>();
    rb.useGravity = false;
    auto& hinge = door.AddComponent<HingeJoint>();
    hinge.anchor = {-1, 0, 0};
    hinge.axis = {0, 1, 0};
    hinge.useLimits = true;
    hinge.minAngle = -30.f;
    hinge.maxAngle = 30.f;
    rb.SetAngularVelocity({0, 3, 0});
    Frames(60);
    const float turned = math::Angle(door.transform().rotation(), math::Identity());
    // Unlimited, 3 radians a second would carry the door about 172 degrees in one second; the
    // limit of 30 is allowed 3 degrees of give.
    EXPECT_LT(turned, 33.f);
    EXPECT_GT(turned, 20.f);
}

TEST_F(Joints, ConeTwistKeepsALimbWithinItsSwingAndComesApartWithItsBody) {
    GameObject& torso = Object("Torso", {0, 5, 0});
    torso.AddComponent<BoxCollider>();
    auto& torsoBody = torso.AddComponent<Rigidbody>();
    // Kinematic, so the torso stays put under gravity and the arm hangs from a fixed shoulder.
    torsoBody.SetKinematic(true);
    GameObject& arm = Object("Arm", {0, 3.5f, 0});
    arm.AddComponent<CapsuleCollider>().radius = 0.2f;
    arm.AddComponent<Rigidbody>();
    auto& joint = arm.AddComponent<ConeTwistJoint>();
    joint.connectedBody = &torsoBody;
    joint.anchor = {0, 1, 0};  // the shoulder at (0, 4.5, 0)
    joint.axis = {0, -1, 0};
    joint.swingLimit1 = joint.swingLimit2 = 30.f;
    arm.GetComponent<Rigidbody>()->AddForce({8, 0, 0}, ForceMode::VelocityChange);
    float widest = 0.f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const Vec3 down = arm.transform().position() - Vec3(0, 4.5f, 0);
        EXPECT_NEAR(glm::length(down), 1.f, 0.08f);  // Bullet's joints give a little under a hard stop
        widest = std::max(widest, math::Angle(down, Vec3(0, -1, 0)));
    }
    EXPECT_GT(widest, 20.f);
    EXPECT_LT(widest, 36.f);
    // The torso's body leaves the world: the arm falls free, nothing dangles from a dead body.
    torsoBody.SetEnabled(false);
    Frames(30);
    EXPECT_LT(arm.transform().position().y, 3.f);
}

}  // namespace
