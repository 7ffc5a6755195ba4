/*
 * Checks the physics queries: ray and sphere casts, overlaps, closest points, and the filters that
 * decide which colliders take part. Tests over shapes are tables, in which each case builds its
 * collider on demand, queries it, compares the result with values worked out by hand and then
 * shuts the frame loop down so the next case starts in an empty world. The others build a scene
 * and vary the layer mask, the trigger rule, the object left out or the colliders' own state.
 * Queries read a shared world, which picks up some changes at once and others on SyncTransforms or
 * the next frame.
 */
#include "engine/physics/Physics.h"

#include <functional>

#include "PhysicsTestScene.h"
#include "engine/physics/Collider.h"

using namespace engine;
using physics_test::ExpectNear;

namespace {

class PhysicsQueries : public physics_test::PhysicsScene {};

// One ray against one collider. distance and normal count only when hits is true, and a normal of
// zero means it is not compared.
struct RayCase {
    const char* name;
    // Called when the case runs, not when the table is filled, so the colliders of other cases are
    // not in the world. The lambdas return std::ref because a plain return would deduce a value
    // and copy the collider.
    std::function<Collider&()> build;
    Vec3 origin;
    Vec3 direction;
    bool hits;
    float distance;
    Vec3 normal;
};

TEST_F(PhysicsQueries, RaycastFindsEachShapeAtItsSurface) {
    const RayCase cases[] = {
        {"box",
         [] {
             // Size is the full edge length: 2 at z 10 puts the near face at z 9.
             return std::ref(Box({0, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         9.f,
         {0, 0, -1}},
        {"box, direction not normalised",
         [] {
             // The direction is 5 long, yet the distance is still 9 in world units, not 1.8
             // lengths of the direction.
             return std::ref(Box({0, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 5},
         true,
         9.f,
         {0, 0, -1}},
        {"box from above",
         [] {
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {0.3f, 5, 0.2f},
         {0, -1, 0},
         true,
         4.f,
         {0, 1, 0}},
        {"scaled box",
         [] {
             // Size 1 scaled by 2 has a half extent of 1, so the answer matches the unscaled box
             // of size 2.
             auto& b = Box({0, 0, 10}, Vec3(1.f));
             b.transform().SetLocalScale(Vec3(2.f));
             return std::ref(b);
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         9.f,
         {0, 0, -1}},
        {"rotated box meets an edge",
         [] {
             // Turned 45 degrees, the box points an edge at the ray, half a diagonal or 1.414 from
             // its centre. Two faces meet there, so no normal is given to compare.
             auto& b = Box({0, 0, 10}, Vec3(2.f));
             b.transform().SetRotation(math::Euler(0, 45, 0));
             return std::ref(b);
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         10.f - std::sqrt(2.f),
         {}},
        {"box with a centre offset",
         [] {
             // The offset moves the box to z 9 and its near face to z 8.
             auto& b = Box({0, 0, 10}, Vec3(2.f));
             b.center = {0, 0, -1};
             return std::ref(b);
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         8.f,
         {0, 0, -1}},
        {"box beside the ray",
         [] {
             return std::ref(Box({3, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         false,
         0.f,
         {}},
        {"box beyond max distance",
         [] {
             // The near face is at 999 and the loop below casts 100 far.
             return std::ref(Box({0, 0, 1000}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         false,
         0.f,
         {}},
        {"zero direction",
         [] {
             // A zero direction cannot be normalised; the cast has to answer with a miss.
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {0, 0, -5},
         {0, 0, 0},
         false,
         0.f,
         {}},
        {"ray starting inside a box",
         [] {
             // A ray does not hit a box that it starts inside.
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         false,
         0.f,
         {}},
        {"sphere",
         [] {
             return std::ref(Sphere({0, 0, 10}, 1.f));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         9.f,
         {0, 0, -1}},
        {"sphere off centre",
         [] {
             // The ray passes 0.6 below the centre, so it meets the surface sqrt(1 - 0.36) = 0.8
             // before z 10. The normal runs from the centre to that point.
             return std::ref(Sphere({0, 0.6f, 10}, 1.f));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         10.f - 0.8f,
         {0, -0.6f, -0.8f}},
        {"scaled sphere takes the largest axis",
         [] {
             // The radius grows by the largest scale, 0.5 times 3 = 1.5, even along z where the
             // scale is 1.
             auto& s = Sphere({0, 0, 10}, 0.5f);
             s.transform().SetLocalScale({1, 3, 1});
             return std::ref(s);
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         8.5f,
         {0, 0, -1}},
        {"capsule side",
         [] {
             // Arguments are position, radius, full height and axis, with 0 for x, 1 for y and 2
             // for z.
             return std::ref(Capsule({0, 0, 10}, 0.5f, 3.f, 1));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         9.5f,
         {0, 0, -1}},
        {"capsule cap",
         [] {
             // Height 3 with radius 0.5 puts the cap centres at y 1 and -1. The ray at 1.3 is 0.3
             // above one, so it enters sqrt(0.25 - 0.09) = 0.4 before z 10.
             return std::ref(Capsule({0, 0, 10}, 0.5f, 3.f, 1));
         },
         {0, 1.3f, 0},
         {0, 0, 1},
         true,
         10.f - 0.4f,
         {0, 0.6f, -0.8f}},
        {"capsule along x, from above",
         [] {
             // The straight part runs from x -1.5 to 1.5, so a ray at 1.4 still meets the side,
             // not a cap.
             return std::ref(Capsule({0, 0, 0}, 0.5f, 4.f, 0));
         },
         {1.4f, 5, 0},
         {0, -1, 0},
         true,
         4.5f,
         {0, 1, 0}},
        {"capsule along z, end on",
         [] {
             // Half the height is 2, caps included, so the tip is at z 8.
             return std::ref(Capsule({0, 0, 10}, 0.5f, 4.f, 2));
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         8.f,
         {0, 0, -1}},
        {"mesh from above",
         [] {
             return std::ref(Ground({0, 0, 0}));
         },
         {1, 10, 2},
         {0, -1, 0},
         true,
         10.f,
         {0, 1, 0}},
        {"mesh from below faces the ray",
         [] {
             // A mesh is hit from either side, and the normal is turned to face the ray's origin.
             return std::ref(Ground({0, 0, 0}));
         },
         {1, -3, 2},
         {0, 1, 0},
         true,
         3.f,
         {0, -1, 0}},
        {"mesh at a slant",
         [] {
             // From height 4 along (3, -4), the ray reaches the plane at x 3 after a length of 5.
             return std::ref(Ground({0, 0, 0}));
         },
         {0, 4, 0},
         {3, -4, 0},
         true,
         5.f,
         {0, 1, 0}},
        {"raised, tilted mesh",
         [] {
             // SetPosition replaces the height of 2 given here. The 90 degree turn stands the flat
             // mesh up as a wall across z 10.
             auto& m = Ground({0, 2, 0});
             m.transform().SetRotation(math::Euler(90, 0, 0));
             m.transform().SetPosition({0, 0, 10});
             return std::ref(m);
         },
         {0, 0, 0},
         {0, 0, 1},
         true,
         10.f,
         {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& target = c.build();
        RaycastHit hit;
        const bool got = Physics::Raycast(c.origin, c.direction, hit, 100.f);
        ASSERT_EQ(got, c.hits);
        if (got) {
            EXPECT_EQ(hit.collider, &target);
            EXPECT_EQ(hit.transform, &target.transform());
            EXPECT_EQ(hit.rigidbody, nullptr);
            EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
            ExpectNear(hit.point, c.origin + math::Normalize(c.direction) * c.distance);
            if (c.normal != Vec3(0.f)) ExpectNear(hit.normal, math::Normalize(c.normal), 2e-3f);
        }
        // Without this the case "box beside the ray" would hit the box left by the case before it.
        FrameLoop::Shutdown();
    }
}

TEST_F(PhysicsQueries, RaycastAllListsEveryColliderOnceNearestFirst) {
    // Created farthest first, so a list in creation order would fail the nearest-first checks.
    auto& far = Box({0, 0, 20}, Vec3(2.f));
    auto& near = Sphere({0, 0, 5}, 1.f);
    auto& mid = Capsule({0, 0, 12}, 0.5f, 2.f, 1);
    auto& ground = Ground({0, 0, 30});
    ground.transform().SetRotation(
        math::Euler(90, 0, 0));  // a wall across the ray; its two triangles meet here
    Box({5, 0, 10}, Vec3(1.f));  // off the ray

    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.f);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, &near);
    EXPECT_EQ(hits[1].collider, &mid);
    EXPECT_EQ(hits[2].collider, &far);
    EXPECT_EQ(hits[3].collider, &ground);
    EXPECT_NEAR(hits[0].distance, 4.f, 2e-3f);
    EXPECT_NEAR(hits[1].distance, 11.5f, 2e-3f);
    EXPECT_NEAR(hits[2].distance, 19.f, 2e-3f);
    EXPECT_NEAR(hits[3].distance, 30.f, 2e-3f);
    // The nearest surface is at 4, past this reach of 3.
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 3.f).empty());
}

TEST_F(PhysicsQueries, SphereCastReportsHowFarTheCentreTravelled) {
    struct Case {
        const char* name;
        std::function<Collider&()> build;
        Vec3 origin, direction;
        float radius;
        bool hits;
        float distance;
        Vec3 point, normal;
    };
    const Case cases[] = {
        {"box",
         [] {
             // The centre stops one radius short of the face at z 9, while the contact point lies
             // on the face.
             return std::ref(Box({0, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         true,
         8.5f,
         {0, 0, 9},
         {0, 0, -1}},
        {"box edge met by the sphere's rim",
         [] {
             // The box starts at x 0.3. Its edge is touched when the centre is sqrt(0.25 - 0.09) =
             // 0.4 short of z 9, so after 8.6; the normal is (-0.3, 0, -0.4) over the radius.
             return std::ref(Box({1.3f, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         true,
         8.6f,
         {0.3f, 0, 9},
         {-0.6f, 0, -0.8f}},
        {"box corner",
         [] {
             // The corner is 0.3 off in both x and y, 0.18 squared in total, which leaves
             // sqrt(0.07), about 0.265, in z: the centre travels about 8.735.
             return std::ref(Box({1.3f, 1.3f, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         true,
         9.f - std::sqrt(0.25f - 0.18f),
         {0.3f, 0.3f, 9},
         {-0.3f / 0.5f, -0.3f / 0.5f, -std::sqrt(0.07f) / 0.5f}},
        {"box just missed",
         [] {
             // The box starts at x 0.6 and the sphere reaches only 0.5.
             return std::ref(Box({1.6f, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         false,
         0,
         {},
         {}},
        {"sphere",
         [] {
             return std::ref(Sphere({0, 0, 10}, 1.f));
         },
         {0, 0, 0},
         {0, 0, 1},
         1.f,
         true,
         8.f,
         {0, 0, 9},
         {0, 0, -1}},
        {"capsule",
         [] {
             return std::ref(Capsule({0, 0, 10}, 0.5f, 3.f, 1));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         true,
         9.f,
         {0, 0, 9.5f},
         {0, 0, -1}},
        {"mesh",
         [] {
             return std::ref(Ground({0, 0, 0}));
         },
         {2, 5, 1},
         {0, -1, 0},
         0.5f,
         true,
         4.5f,
         {2, 0, 1},
         {0, 1, 0}},
        {"overlapping at the start",
         [] {
             // The near face is at z 0.4, already within the radius of 0.5. Such a collider is not
             // reported.
             return std::ref(Box({0, 0, 0.9f}, Vec3(1.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.5f,
         false,
         0,
         {},
         {}},
        {"radius 0 is a ray",
         [] {
             return std::ref(Box({0, 0, 10}, Vec3(2.f)));
         },
         {0, 0, 0},
         {0, 0, 1},
         0.f,
         true,
         9.f,
         {0, 0, 9},
         {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& target = c.build();
        RaycastHit hit;
        ASSERT_EQ(Physics::SphereCast(c.origin, c.radius, c.direction, hit, 50.f), c.hits);
        if (c.hits) {
            EXPECT_EQ(hit.collider, &target);
            EXPECT_NEAR(hit.distance, c.distance, 5e-3f);
            ExpectNear(hit.point, c.point, 5e-3f);
            ExpectNear(hit.normal, c.normal, 5e-3f);
        }
        FrameLoop::Shutdown();
    }
}

TEST_F(PhysicsQueries, OverlapSphereTakesWhatTouchesTheSphereInCreationOrder) {
    // The radii tried below are chosen around these surface distances, so each larger one adds one
    // more collider. Results are listed as created here, not by distance.
    auto& box = Box({2.5f, 0, 0}, Vec3(2.f));   // nearest face at 1.5
    auto& sphere = Sphere({0, 0, -2.9f}, 1.f);  // surface at 1.9
    auto& capsule =
        Capsule({0, 4.2f, 0}, 0.5f, 3.f, 1);  // lower cap at 2.7 below... bottom at 4.2 - 1.5 = 2.7
    auto& ground = Ground({0, -1.f, 0});      // plane 1 below
    auto& farBox = Box({0, 0, 8}, Vec3(1.f));
    auto& rotated = Box({0, 0, 3.6f}, Vec3(2.f));
    rotated.transform().SetRotation(math::Euler(0, 45, 0));  // corner at 3.6 - 1.414 = 2.186

    // Vectors of Collider* and const Collider* cannot be compared directly, so the result is
    // copied into the const form that List has.
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<const Collider*> out(v.begin(), v.end());
        return out;
    };
    using List = std::vector<const Collider*>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.5f)), List{});
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.f)), List{&ground});  // exactly touching counts
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.6f)), (List{&box, &ground}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.f)), (List{&box, &sphere, &ground}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.3f)), (List{&box, &sphere, &ground, &rotated}));
    // The capsule is reached last of the five but is listed third, where it was created.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.8f)),
              (List{&box, &sphere, &capsule, &ground, &rotated}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 8}, 0.1f)), List{&farBox});  // centre inside

    // The filling overload: the same answer, the caller's earlier contents dropped.
    std::vector<Collider*> kept{&farBox, &farBox};
    Physics::OverlapSphere({0, 0, 0}, 2.8f, kept);
    EXPECT_EQ(names(kept), (List{&box, &sphere, &capsule, &ground, &rotated}));
    // Nothing is in reach, and the five from the call before must be gone.
    Physics::OverlapSphere({0, 0, 0}, 0.5f, kept);
    EXPECT_EQ(names(kept), List{});
}

TEST_F(PhysicsQueries, ClosestPointOfEachShape) {
    struct Case {
        const char* name;
        std::function<Collider&()> build;
        Vec3 point, expected;
    };
    const Case cases[] = {
        {"box, outside a face",
         [] {
             // Each coordinate is clamped to the box on its own: x and y are already inside, and z
             // goes from 5 to 1.
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {0.5f, 0.2f, 5},
         {0.5f, 0.2f, 1}},
        {"box, outside a corner",
         [] {
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {4, 4, 4},
         {1, 1, 1}},
        {"box, inside",
         [] {
             // A point inside a solid is its own closest point; it is not pushed out to the
             // surface.
             return std::ref(Box({0, 0, 0}, Vec3(2.f)));
         },
         {0.3f, -0.2f, 0.1f},
         {0.3f, -0.2f, 0.1f}},
        {"rotated, scaled box",
         [] {
             // The side is 2 after scaling, so the turned box has an edge 1.414 along z.
             auto& b = Box({0, 0, 0}, Vec3(1.f));
             b.transform().SetLocalScale(Vec3(2.f));
             b.transform().SetRotation(math::Euler(0, 45, 0));
             return std::ref(b);
         },
         {0, 0, 5},
         {0, 0, std::sqrt(2.f)}},
        {"sphere",
         [] {
             return std::ref(Sphere({1, 0, 0}, 1.f));
         },
         {1, 0, 5},
         {1, 0, 1}},
        {"sphere, inside",
         [] {
             return std::ref(Sphere({1, 0, 0}, 1.f));
         },
         {1.2f, 0, 0},
         {1.2f, 0, 0}},
        {"sphere with a centre offset",
         [] {
             auto& s = Sphere({0, 0, 0}, 1.f);
             s.center = {0, 2, 0};
             return std::ref(s);
         },
         {0, 10, 0},
         {0, 3, 0}},
        {"capsule, beside the segment",
         [] {
             // The core segment runs from y -1 to 1. The nearest place on it is (0, 0.5, 0), and
             // one radius towards the point gives x 0.5.
             return std::ref(Capsule({0, 0, 0}, 0.5f, 3.f, 1));
         },
         {4, 0.5f, 0},
         {0.5f, 0.5f, 0}},
        {"capsule, past a cap",
         [] {
             return std::ref(Capsule({0, 0, 0}, 0.5f, 3.f, 1));
         },
         {0, 6, 0},
         {0, 1.5f, 0}},
        {"capsule, inside",
         [] {
             return std::ref(Capsule({0, 0, 0}, 0.5f, 3.f, 1));
         },
         {0.1f, 1.f, 0},
         {0.1f, 1.f, 0}},
        {"mesh, above",
         [] {
             return std::ref(Ground({0, 0, 0}, 10.f));
         },
         {1, 7, -2},
         {1, 0, -2}},
        {"mesh, beyond its edge",
         [] {
             return std::ref(Ground({0, 0, 0}, 10.f));
         },
         {9, 3, 0},
         {5, 0, 0}},
        {"mesh, far away",
         [] {
             // The 10 wide mesh ends at 5 in x and z, so a distant point falls on its corner.
             return std::ref(Ground({0, 0, 0}, 10.f));
         },
         {500, 400, 500},
         {5, 0, 5}},
        {"scaled mesh",
         [] {
             // Scaling x by 2 moves the edge from 5 to 10.
             auto& m = Ground({0, 0, 0}, 10.f);
             m.transform().SetLocalScale({2, 1, 1});
             return std::ref(m);
         },
         {12, 1, 0},
         {10, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Collider& target = c.build();
        ExpectNear(Physics::ClosestPoint(c.point, target), c.expected, 1e-4f);
        FrameLoop::Shutdown();
    }
}

TEST_F(PhysicsQueries, LayerMasksChooseWhatIsHit) {
    auto& near = Box({0, 0, 5}, Vec3(1.f), 3);
    auto& far = Box({0, 0, 10}, Vec3(1.f), 5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f));
    EXPECT_EQ(hit.collider, &near);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, 1 << 5));
    EXPECT_EQ(hit.collider, &far);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, 1 << 4));
    // All layers but 3, which leaves the far box.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.f, ~(1 << 3)).size(), 1u);
    EXPECT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 100.f, 1 << 5));
    EXPECT_EQ(hit.collider, &far);
    // The sphere spans z 4.5 to 10.5 and touches both boxes, so the mask alone leaves out the far
    // one.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 7.5f}, 3.f, 1 << 3), std::vector<Collider*>{&near});
    // A layer changed at run time is seen by the next query.
    near.gameObject().layer = 5;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, 1 << 5));
    EXPECT_EQ(hit.collider, &near);
}

TEST_F(PhysicsQueries, TriggerRuleFollowsTheQueryOrTheGlobalSetting) {
    // The trigger stands in front, so the ray hits it when triggers count and the solid box behind
    // when they do not.
    auto& trigger = Box({0, 0, 5}, Vec3(1.f));
    trigger.isTrigger = true;
    auto& solid = Box({0, 0, 10}, Vec3(1.f));
    struct Case {
        bool global;
        QueryTriggerInteraction rule;
        const Collider* expected;
    };
    const Case cases[] = {
        {true, QueryTriggerInteraction::UseGlobal, &trigger},
        {false, QueryTriggerInteraction::UseGlobal, &solid},
        {true, QueryTriggerInteraction::Ignore, &solid},
        {false, QueryTriggerInteraction::Ignore, &solid},
        {true, QueryTriggerInteraction::Collide, &trigger},
        {false, QueryTriggerInteraction::Collide, &trigger},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.global << " " << static_cast<int>(c.rule));
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, Physics::kAllLayers, c.rule));
        EXPECT_EQ(hit.collider, c.expected);
        const auto overlaps = Physics::OverlapSphere({0, 0, 5}, 0.1f, Physics::kAllLayers, c.rule);
        EXPECT_EQ(overlaps.size(), c.expected == &trigger ? 1u : 0u);
    }
    // The last case set the global to false, and passing an explicit rule did not change it.
    EXPECT_TRUE(Physics::queriesHitTriggers() == false);
}

TEST_F(PhysicsQueries, CallerLeavesOutItsOwnColliders) {
    GameObject& self = Object("Self", {0, 0, 0});
    self.AddComponent<SphereCollider>().radius = 0.5f;
    GameObject& muzzle = Object("Muzzle", {0, 0, 1}, &self.transform());
    muzzle.AddComponent<BoxCollider>().size = Vec3(1.f);
    auto& target = Box({0, 0, 10}, Vec3(2.f));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100.f));
    EXPECT_NE(hit.collider, &target);
    // Passing a transform leaves out its whole subtree: the sphere on Self and the box on its
    // child Muzzle, both in the ray's way.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 100.f, Physics::kAllLayers,
                                 QueryTriggerInteraction::UseGlobal, &self.transform()));
    EXPECT_EQ(hit.collider, &target);
    ASSERT_TRUE(Physics::SphereCast({0, 0, -5}, 0.3f, {0, 0, 1}, hit, 100.f, Physics::kAllLayers,
                                    QueryTriggerInteraction::UseGlobal, &self.transform()));
    EXPECT_EQ(hit.collider, &target);
    EXPECT_EQ(Physics::RaycastAll({0, 0, -5}, {0, 0, 1}, 100.f, Physics::kAllLayers,
                                  QueryTriggerInteraction::UseGlobal, &self.transform())
                  .size(),
              1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 20.f, Physics::kAllLayers, QueryTriggerInteraction::UseGlobal,
                                     &self.transform()),
              std::vector<Collider*>{&target});
}

TEST_F(PhysicsQueries, CollidersComeAndGoWithTheirObjects) {
    auto& box = Box({0, 0, 5}, Vec3(1.f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    box.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    box.gameObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    box.SetEnabled(true);
    // Moving a static collider moves it for queries at once.
    box.transform().SetPosition({0, 3, 5});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, 100.f));
    // A change of size counts from the next frame's check, or at once after an explicit sync.
    box.size = {10, 10, 8};
    Physics::SyncTransforms();
    // The box is centred at (0, 3, 5), so this size spans y -2 to 8 and z 1 to 9: the ray at y 0
    // now hits, and still starts outside the box.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    box.size = {1, 1, 1};
    engine::FrameLoop::Tick(1.0 / 60);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.f)) << "the next frame's check sees the new size";
    DestroyImmediate(&box.gameObject());
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, 100.f));
    EXPECT_EQ(Physics::ObjectCount(), 0);
}

// Two colliders in one spot: whichever order they entered the world in, a ray or a sphere cast stops at the
// older one, so a replayed battle hits the same soldier of two standing on each other.
TEST_F(PhysicsQueries, ATieGoesToTheOlderColliderWhateverTheOrderOfAdding) {
    for (const bool youngerFirst : {false, true}) {
        SCOPED_TRACE(youngerFirst ? "younger added first" : "older added first");
        auto& older = Sphere({0, 0, 5}, 0.5f);
        auto& younger = Sphere({0, 0, 5}, 0.5f);
        older.SetEnabled(false);
        younger.SetEnabled(false);
        // Takes both out of the world, so the two enables below, each with its own sync, decide
        // the order in which they enter.
        Physics::SyncTransforms();
        (youngerFirst ? younger : older).SetEnabled(true);
        Physics::SyncTransforms();
        (youngerFirst ? older : younger).SetEnabled(true);
        Physics::SyncTransforms();
        engine::RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f));
        EXPECT_EQ(hit.collider, &older);
        ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 100.f));
        EXPECT_EQ(hit.collider, &older);
        DestroyImmediate(&older.gameObject());
        DestroyImmediate(&younger.gameObject());
    }
}

TEST_F(PhysicsQueries, CompoundBodyReportsTheChildColliderAndItsBody) {
    GameObject& root = Object("Tank", {0, 0, 10});
    auto& body = root.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    root.AddComponent<BoxCollider>().size = {4, 1, 4};
    GameObject& turret = Object("Turret", {0, 1.5f, 10}, &root.transform());
    auto& turretBox = turret.AddComponent<BoxCollider>();
    turretBox.size = Vec3(1.f);

    RaycastHit hit;
    // At y 1.5 the ray passes over the hull, whose top is at 0.5, and meets the turret's face at z
    // 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100.f));
    EXPECT_EQ(hit.collider, &turretBox);
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_EQ(hit.transform, &turret.transform());
    EXPECT_NEAR(hit.distance, 9.5f, 2e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f));
    EXPECT_EQ(hit.collider, root.GetComponent<BoxCollider>());
    EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 10}, 0.2f), std::vector<Collider*>{&turretBox});
    EXPECT_EQ(turretBox.attachedRigidbody(), &body);
    // The layer of each collider counts in queries, not the body's.
    turret.layer = 7;
    // With layer 7 masked out, nothing else is at this height.
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100.f, ~(1 << 7)));
    // A turret moved within the body is queried where it now is.
    turret.transform().SetLocalPosition({3, 1.5f, 0});
    // The turret now spans x 2.5 to 3.5, so the old ray misses and the one at x 3 hits.
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 100.f, 1 << 7));
    EXPECT_TRUE(Physics::Raycast({3, 1.5f, 0}, {0, 0, 1}, hit, 100.f, 1 << 7));
}

TEST_F(PhysicsQueries, LayerMatrixIsSymmetricAndRejectsBadLayers) {
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 8));
    Physics::IgnoreLayerCollision(3, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 3));
    // Ignoring 3 with 8 leaves layer 3 colliding with itself.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(8, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 8));
    // The highest layer of a 32 bit mask can be ignored against itself.
    Physics::IgnoreLayerCollision(31, 31);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(31, 31));
    Physics::IgnoreLayerCollision(-1, 40);  // logged, ignored
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 40));
}

}  // namespace
