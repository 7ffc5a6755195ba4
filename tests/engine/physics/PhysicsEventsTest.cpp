/*
 * Checks that contacts in the physics world reach listener components as enter and exit calls.
 * Bodies are built from colliders and rigidbodies, the world is stepped with Frames or
 * Physics::Simulate, and a Recorder on an object logs each call it receives with the other
 * object's name, so whole sequences can be compared. The last two tests let a listener destroy
 * objects or step the world from inside its own callback, while other events of the same step are
 * still waiting.
 */
#include "engine/physics/PhysicsListeners.h"

#include "PhysicsTestScene.h"

using namespace engine;

namespace {

// Records what reaches the object it sits on.
class Recorder final : public Component, public ITriggerListener, public ICollisionListener {
public:
    std::vector<std::string> log;
    // Copies, because the Collision handed to the callback is only a reference and the tests read
    // contacts after the step.
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider& other) override {
        log.push_back("trigger enter " + other.gameObject().name);
    }
    void OnTriggerExit(Collider& other) override { log.push_back("trigger exit " + other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("collision enter " + c.gameObject->name);
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override {
        log.push_back("collision exit " + c.gameObject->name);
    }
};

class PhysicsEvents : public physics_test::PhysicsScene {
protected:
    // A dynamic sphere of radius 0.5, so it rests at y 0.5 on ground whose top is at 0.
    GameObject& Ball(const Vec3& pos, int layer = 0) {
        GameObject& go = Object("Ball", pos);
        go.layer = layer;
        go.AddComponent<SphereCollider>().radius = 0.5f;
        go.AddComponent<Rigidbody>();
        return go;
    }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsEvents, BallFallsThroughATriggerOnceEachWay) {
    auto& zone = Box({0, 5, 0}, {4, 1, 4});
    zone.isTrigger = true;
    zone.gameObject().name = "Zone";
    auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
    // The zone spans y 4.5 to 5.5, so a ball of radius 0.5 enters with its centre near 6 and
    // leaves near 4.
    GameObject& ball = Ball({0, 8, 0});
    auto& ballLog = ball.AddComponent<Recorder>();
    Frames(60);  // through the zone and below it; nothing stops it
    EXPECT_LT(ball.transform().position().y, 3.f);
    EXPECT_EQ(zoneLog.log, (Log{"trigger enter Ball", "trigger exit Ball"}));
    EXPECT_EQ(ballLog.log, (Log{"trigger enter Zone", "trigger exit Zone"}));
}

TEST_F(PhysicsEvents, LandingIsOneCollisionWithContactsFacingEachSide) {
    auto& ground = Box({0, -0.5f, 0}, {20, 1, 20});
    ground.gameObject().name = "Ground";
    auto& groundLog = ground.gameObject().AddComponent<Recorder>();
    // The listener sits on the body's root; the collider that lands is on a child.
    GameObject& ball = Object("Ball", {0, 3, 0});
    ball.AddComponent<Rigidbody>();
    auto& ballLog = ball.AddComponent<Recorder>();
    GameObject& shell = Object("Shell", {0, 3, 0}, &ball.transform());
    shell.AddComponent<SphereCollider>().radius = 0.5f;
    Frames(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(ballLog.log, Log{"collision enter Ground"});
    // The ground is told of the object holding the collider, Shell, although the body that fell is
    // on Ball; the rigidbody field below gives that body.
    EXPECT_EQ(groundLog.log, Log{"collision enter Shell"});
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    const Collision& hit = ballLog.collisions[0];
    EXPECT_EQ(hit.collider, &ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.contacts[0].normal.y, 0.9f);  // from the ground towards the ball
    EXPECT_EQ(hit.contacts[0].thisCollider, shell.GetComponent<SphereCollider>());
    EXPECT_GT(hit.relativeVelocity.y, 5.f);  // the ground comes up at the falling ball
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    EXPECT_EQ(groundLog.collisions[0].rigidbody, ball.GetComponent<Rigidbody>());
    // Each side's copy has the normal turned towards itself, so the ground sees it pointing down.
    EXPECT_LT(groundLog.collisions[0].contacts[0].normal.y, -0.9f);

    // Lifted off: the contact ends.
    ball.GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    Frames(10);
    EXPECT_EQ(ballLog.log, (Log{"collision enter Ground", "collision exit Ground"}));
}

TEST_F(PhysicsEvents, KinematicBodyMovedByItsTransformEntersAStaticTrigger) {
    auto& zone = Box({0, 0, 5}, Vec3(2.f));
    zone.isTrigger = true;
    auto& zoneLog = zone.gameObject().AddComponent<Recorder>();
    GameObject& truck = Object("Truck", {0, 0, 0});
    truck.AddComponent<BoxCollider>();
    truck.AddComponent<Rigidbody>().SetKinematic(true);
    for (int i = 0; i < 50; ++i) {
        // Fifty moves of 0.2 carry the truck from z 0 to 10, right through the zone at z 4 to 6. A
        // frame after each small move lets the world see it inside.
        truck.transform().Translate({0, 0, 0.2f}, true);
        Frames(1);
    }
    EXPECT_EQ(zoneLog.log, (Log{"trigger enter Truck", "trigger exit Truck"}));
    // Two static things never meet: a static box inside the zone says nothing.
    Box({0, 0, 5}, Vec3(0.5f)).gameObject().name = "Rock";
    Frames(2);
    EXPECT_EQ(zoneLog.log.size(), 2u);
}

TEST_F(PhysicsEvents, TriggerCarriedByAFallingBodyMeetsTheStaticGround) {
    auto& ground = Box({0, -0.5f, 0}, {20, 1, 20});
    ground.gameObject().name = "Ground";
    GameObject& crate = Ball({0, 3, 0});
    auto& crateLog = crate.AddComponent<Recorder>();
    GameObject& sensor = Object("Sensor", {0, 2, 0}, &crate.transform());
    auto& zone = sensor.AddComponent<SphereCollider>();
    zone.radius = 0.3f;
    zone.isTrigger = true;
    // The sensor rides 1 below the crate and its underside is at 1.7 against the crate's 2.5, so
    // it reaches the ground first. It ends inside the ground, which is why no exit is logged.
    Frames(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // the trigger holds nothing up
    EXPECT_NEAR(sensor.transform().position().y, -0.5f, 0.05f);
    // The body's object hears both its solid contact and its trigger's.
    EXPECT_EQ(crateLog.log, (Log{"trigger enter Ground", "collision enter Ground"}));
}

TEST_F(PhysicsEvents, IgnoredLayersPassThroughEachOther) {
    Box({0, -0.5f, 0}, {20, 1, 20}, 4);
    GameObject& ghost = Ball({0, 2, 0}, 9);
    GameObject& solid = Ball({3, 2, 0}, 0);
    // Layer 4 is the ground's and 9 the ghost's, so the ball on layer 0 still lands.
    Physics::IgnoreLayerCollision(4, 9);
    Frames(100);
    EXPECT_LT(ghost.transform().position().y, -3.f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    // Queries don't look at the matrix: the ghost layer's rays still hit the ground.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.f, 1 << 4));
}

TEST_F(PhysicsEvents, ListenerThatDestroysWhatItMetIsSafe) {
    class Eater final : public Component, public ITriggerListener {
    public:
        int eaten = 0;
        void OnTriggerEnter(Collider& other) override {
            ++eaten;
            // Destroys the ball while the step's events are still being handed out. The two balls
            // also overlap each other, so events naming a destroyed ball may be waiting.
            DestroyImmediate(&other.gameObject());
        }
    };
    auto& mouth = Box({0, 0, 0}, Vec3(3.f));
    mouth.isTrigger = true;
    auto& eater = mouth.gameObject().AddComponent<Eater>();
    GameObject& a = Ball({0, 0.2f, 0});
    a.GetComponent<Rigidbody>()->useGravity = false;
    GameObject& b = Ball({0.5f, -0.2f, 0});
    b.GetComponent<Rigidbody>()->useGravity = false;
    Frames(3);
    EXPECT_EQ(eater.eaten, 2);
    EXPECT_EQ(Physics::ObjectCount(), 1);
}

}  // namespace

// A listener may step the world from its callback, and that inner step has events of its own; the outer
// step's remaining events still arrive whole.
TEST_F(PhysicsEvents, AListenerThatStepsTheWorldAgainLosesNoEvents) {
    class Stepper final : public Component, public ICollisionListener {
    public:
        Transform* late = nullptr;
        void OnCollisionEnter(const Collision&) override {
            if (!late) return;
            late->SetPosition({10.f, 0.49f, 0.f});  // lands in the inner step
            // Cleared before the inner step, whose own callbacks could otherwise come back in here
            // and step again.
            late = nullptr;
            Physics::Simulate(kStep);
        }
        void OnCollisionExit(const Collision&) override {}
    };
    auto& ground = Box({0, -0.5f, 0}, {20, 1, 20});
    ground.gameObject().name = "Ground";
    auto& groundLog = ground.gameObject().AddComponent<Recorder>();
    std::vector<Recorder*> logs;
    Stepper* stepper = nullptr;
    for (int i = 0; i < 4; ++i) {
        GameObject& ball = Ball({i * 2.f, 0.49f, 0});  // already touching: every pair enters in one step
        if (i == 0) stepper = &ball.AddComponent<Stepper>();
        logs.push_back(&ball.AddComponent<Recorder>());
    }
    GameObject& late = Ball({10.f, 50.f, 0});
    late.name = "Late";
    logs.push_back(&late.AddComponent<Recorder>());
    stepper->late = &late.transform();
    // The balls sit 0.01 into the ground and 2 apart, so this one step starts four separate pairs.
    // Late is at y 50 until the first callback moves it.
    Physics::Simulate(kStep);
    // Late comes second because the inner step runs inside the first ball's callback; the other
    // three events of the outer step follow once it returns.
    EXPECT_EQ(groundLog.log, (Log{"collision enter Ball", "collision enter Late", "collision enter Ball",
                                  "collision enter Ball", "collision enter Ball"}));
    for (Recorder* r : logs) {
        SCOPED_TRACE(r->gameObject().name);
        EXPECT_EQ(r->log, Log{"collision enter Ground"});
        ASSERT_EQ(r->collisions.size(), 1u);
        ASSERT_FALSE(r->collisions[0].contacts.empty());
        // The inner step makes contacts of its own, so these checks show that the outer step's
        // contacts were not overwritten by them.
        EXPECT_EQ(r->collisions[0].contacts[0].thisCollider, r->GetComponent<SphereCollider>());
        EXPECT_GT(r->collisions[0].contacts[0].normal.y, 0.9f);
    }
}
