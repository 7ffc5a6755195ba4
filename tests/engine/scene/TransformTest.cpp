/*
 * Checks that world poses worked out through a chain of parents stay right after an ancestor moves
 * or a transform changes parent, and that version numbers record such moves. World poses are read
 * before a change as well as after it, so a stale cached value would be caught. The expected
 * values are worked out by hand and compared with a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TransformTest : public testing_support::EngineTest {};

// A failure is reported at a line in this helper, not at the call, so the SCOPED_TRACE notes in
// the table test tell which check it came from.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(TransformTest, AChildsWorldPoseFollowsAMovedGrandparent) {
    Transform& grand = GameObject::Create("grand").transform();
    Transform& parent = GameObject::Create("parent", &grand).transform();
    Transform& child = GameObject::Create("child", &parent).transform();
    parent.SetLocalPosition(Vec3(0.f, 0.f, 1.f));
    child.SetLocalPosition(Vec3(1.f, 0.f, 0.f));
    ExpectNear(child.position(), Vec3(1.f, 0.f, 1.f));  // queried once: now cached
    const std::uint64_t before = child.Version();

    // The child sits at (1, 0, 1) from grand. Scaling by 2 gives (2, 0, 2), the turn gives (2, 0,
    // -2), and the move along x gives (12, 0, -2).
    grand.SetPosition(Vec3(10.f, 0.f, 0.f));
    grand.SetRotation(math::Euler(0.f, 90.f, 0.f));
    grand.SetLocalScale(Vec3(2.f));
    // +90° about y takes +z to +x and +x to -z.
    ExpectNear(child.position(), Vec3(12.f, 0.f, -2.f));
    ExpectNear(child.forward(), Vec3(1.f, 0.f, 0.f));
    ExpectNear(child.lossyScale(), Vec3(2.f));
    // One unit ahead in the child's space is two in the world because of the scale, along +x after
    // the turn: 12 + 2 = 14. The inverse must lead back to the same local point.
    ExpectNear(child.TransformPoint(Vec3(0.f, 0.f, 1.f)), Vec3(14.f, 0.f, -2.f));
    ExpectNear(child.InverseTransformPoint(Vec3(14.f, 0.f, -2.f)), Vec3(0.f, 0.f, 1.f));
    // Column 3 of the matrix holds the translation.
    ExpectNear(Vec3(child.LocalToWorldMatrix()[3]), Vec3(12.f, 0.f, -2.f));
    EXPECT_GT(child.Version(), before) << "a grandparent's move counts as the child's";
    EXPECT_EQ(child.Version(), Transform::LatestVersion());

    const std::uint64_t latest = Transform::LatestVersion();
    (void)child.position();
    (void)grand.rotation();
    EXPECT_EQ(Transform::LatestVersion(), latest) << "reading moves nothing";
    child.SetPosition(Vec3(0.f, 3.f, 0.f));
    ExpectNear(child.position(), Vec3(0.f, 3.f, 0.f));
    EXPECT_LT(grand.Version(), child.Version()) << "a child's move is not its parent's";
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    struct Case {
        bool worldPositionStays;
        Vec3 expectedWorld;
        Vec3 expectedLocal;
    };
    // The moved object starts at (1, 2, 3) and its new parent stands at z = 5. Keeping the world
    // pose makes the local z 3 - 5 = -2; keeping the local pose makes the world z 3 + 5 = 8.
    const Case cases[] = {
        {true, Vec3(1.f, 2.f, 3.f), Vec3(1.f, 2.f, -2.f)},
        {false, Vec3(1.f, 2.f, 8.f), Vec3(1.f, 2.f, 3.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays);
        Transform& from = GameObject::Create("from").transform();
        Transform& to = GameObject::Create("to").transform();
        to.SetPosition(Vec3(0.f, 0.f, 5.f));
        Transform& moved = GameObject::Create("moved", &from).transform();
        Transform& rider = GameObject::Create("rider", &moved).transform();
        rider.SetLocalPosition(Vec3(0.f, 1.f, 0.f));
        moved.SetLocalPosition(Vec3(1.f, 2.f, 3.f));
        ExpectNear(rider.position(), Vec3(1.f, 3.f, 3.f));
        const std::uint64_t before = rider.Version();

        moved.SetParent(&to, c.worldPositionStays);
        ExpectNear(moved.position(), c.expectedWorld);
        ExpectNear(moved.localPosition(), c.expectedLocal);
        {
            SCOPED_TRACE("the subtree follows");
            ExpectNear(rider.position(), c.expectedWorld + Vec3(0.f, 1.f, 0.f));
        }
        EXPECT_GT(rider.Version(), before);
        // With the parent at the origin, world and local positions coincide, so the rider is
        // expected one unit above expectedLocal.
        to.SetPosition(Vec3(0.f));
        {
            SCOPED_TRACE("and follows its new parent");
            ExpectNear(rider.position(), c.expectedLocal + Vec3(0.f, 1.f, 0.f));
        }
        // Detaching keeps the world pose, so the old parent's jump to 50 on the next line must no
        // longer reach the rider.
        moved.SetParent(nullptr, true);
        to.SetPosition(Vec3(50.f));
        {
            SCOPED_TRACE("a root again");
            ExpectNear(rider.position(), c.expectedLocal + Vec3(0.f, 1.f, 0.f));
        }
        DestroyImmediate(&from.gameObject());
        DestroyImmediate(&to.gameObject());
        // No longer under either parent, so it needs a destroy of its own.
        DestroyImmediate(&moved.gameObject());
    }
}
