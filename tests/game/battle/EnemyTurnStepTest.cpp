/*
 * Checks TurnStepToward, which turns a node toward a point by at most speed times frame time and
 * returns whether it is aligned after that step. A table covers single steps, including zero and
 * negative speeds and aims too close to give a direction. A second test repeats the step until it
 * reports alignment, then checks that the node stays on the aim and upright.
 */
#include "game/battle/EnemyTurnStep.h"

#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

class EnemyTurnStepTest : public testing_support::EngineTest {};

// The node sits at the origin facing +Z; each case aims somewhere and takes one step.
struct TurnCase {
    const char* name;
    engine::Vec3 aim;
    TurnPlane plane;
    float speed;
    float tolerance;
    float dt;
    // The expected return value, judged on the angle left after the step and not before it.
    bool aligned;
    float turnedDeg;     // angle between the start and the end orientation
    float remainingDeg;  // angle left to the aim's look rotation (in the used plane)
};

TEST_F(EnemyTurnStepTest, OneStepTurnsByAtMostSpeedTimesFrameTime) {
    // The turned angle is the smaller of speed times dt and the angle to the aim. At 90 degrees a
    // second, 0.1 s gives 9 of 90 and leaves 81, while 2 s would allow 180 but stops at 90. In the
    // full plane the aim at (0, 10, 10) is 45 degrees up, so 0.2 s gives 18 and leaves 27.
    const TurnCase cases[] = {
        {"partial step", {10.f, 0.f, 0.f}, TurnPlane::Horizontal, 90.f, 3.f, 0.1f, false, 9.f, 81.f},
        {"step past the target lands on it",
         {10.f, 0.f, 0.f},
         TurnPlane::Horizontal,
         90.f,
         3.f,
         2.f,
         true,
         90.f,
         0.f},
        {"within tolerance after the step",
         {0.f, 0.f, 10.f},
         TurnPlane::Horizontal,
         90.f,
         3.f,
         0.1f,
         true,
         0.f,
         0.f},
        {"zero speed: aligned, unturned",
         {10.f, 0.f, 0.f},
         TurnPlane::Horizontal,
         0.f,
         3.f,
         0.1f,
         true,
         0.f,
         90.f},
        {"negative speed: aligned, unturned",
         {-10.f, 0.f, 0.f},
         TurnPlane::Full,
         -5.f,
         3.f,
         0.1f,
         true,
         0.f,
         90.f},
        {"yaw only, aim straight above",
         {0.05f, 20.f, 0.f},
         TurnPlane::Horizontal,
         90.f,
         3.f,
         0.1f,
         true,
         0.f,
         0.f},
        {"aim on the node itself", {0.f, 0.05f, 0.f}, TurnPlane::Full, 90.f, 3.f, 0.1f, true, 0.f, 0.f},
        {"full plane pitches up", {0.f, 10.f, 10.f}, TurnPlane::Full, 90.f, 3.f, 0.2f, false, 18.f, 27.f},
        {"yaw only ignores the height",
         {0.f, 10.f, 10.f},
         TurnPlane::Horizontal,
         90.f,
         3.f,
         0.2f,
         true,
         0.f,
         0.f},
        {"behind: the long way is still bounded",
         {0.f, 0.f, -10.f},
         TurnPlane::Horizontal,
         90.f,
         3.f,
         0.5f,
         false,
         45.f,
         135.f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so no case starts from the rotation an earlier one left
        // behind.
        engine::GameObject& go = engine::GameObject::Create("Turret");
        engine::Transform& node = go.transform();
        const engine::Quat start = node.rotation();
        EXPECT_EQ(TurnStepToward(node, c.aim, c.plane, c.speed, c.tolerance, c.dt), c.aligned);
        EXPECT_NEAR(m::Angle(start, node.rotation()), c.turnedDeg, 0.05f);
        engine::Vec3 offset = c.aim;
        // Height must go for the yaw-only cases: with it, the aim at (0, 10, 10) would show 45
        // degrees left although the node is aligned.
        if (c.plane == TurnPlane::Horizontal) offset.y = 0.f;
        // Offsets shorter than 0.1 are skipped because they give no useful look direction. The aim
        // almost straight above has 0.05 left once flattened, and 0.05 squared is 0.0025.
        if (m::SqrMagnitude(offset) >= 0.01f) {
            EXPECT_NEAR(m::Angle(node.rotation(), m::LookRotation(offset, m::kUp)), c.remainingDeg, 0.05f);
        }
        engine::Destroy(&go);
    }
}

TEST_F(EnemyTurnStepTest, RepeatedStepsReachTheAimAndHoldIt) {
    engine::GameObject& go = engine::GameObject::Create("Body");
    // Away from the origin, so the direction has to come from aim minus position: (0, 1, -25),
    // which is straight behind once flattened.
    go.transform().SetPosition({5.f, 0.f, 5.f});
    const engine::Vec3 aim(5.f, 1.f, -20.f);  // behind and a little above
    int steps = 0;
    // The call that returns true is not counted. Nine calls turn 162 degrees and leave 18, and the
    // tenth closes the gap. The limit of 100 ends the loop if alignment never comes.
    while (!TurnStepToward(go.transform(), aim, TurnPlane::Horizontal, 180.f, 5.f, 0.1f) && steps < 100)
        ++steps;
    // 180 degrees at 18 a step, the last within 5 of the aim.
    EXPECT_EQ(steps, 9);
    EXPECT_TRUE(TurnStepToward(go.transform(), aim, TurnPlane::Horizontal, 180.f, 5.f, 0.1f));
    // Much tighter than the tolerance of 5, so the last step must go all the way to the aim and
    // not stop once it is close enough.
    EXPECT_LT(m::Angle(go.transform().forward(), engine::Vec3(0.f, 0.f, -1.f)), 0.05f);
    EXPECT_NEAR(go.transform().forward().y, 0.f, 1e-5f);  // stays upright
}

}  // namespace
