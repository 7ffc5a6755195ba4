/*
 * Launches rockets on curved flights and steps the engine frame by frame to check where they go,
 * how long they take and which way they face. Launch builds a projectile, gives it an
 * ArcRocketBehavior and leaves `flight` pointing at that behaviour, so a test can read the curve
 * while the projectile flies it. FlyOut then steps the world until the projectile starts its
 * removal. The pool test launches by itself, since it needs an object without a trail. Each launch
 * repoints `flight`, so a test must read one curve before it launches the next.
 */
#include "game/battle/ArcRocketBehavior.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/battle/Projectile.h"
#include "game/battle/TemplateLibrary.h"
#include "game/weapons/RocketWeaponConfig.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

constexpr double kDt = 1.0 / 60.0;

// The pool's builder adds no trail, so a rocket made by it goes inactive when its flight ends
// instead of lingering as those from Launch do.
void BuildTestRocket(engine::GameObject& root) { root.AddComponent<Projectile>(); }

class ArcRocketBehaviorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes whatever is drawn from the engine's random numbers the same on every
        // run.
        engine::Random::InitState(7);
        rocket.projectileSpeed = 40.f;
        rocket.projectileLifetime = 30.f;
    }
    // A rocket at `at` on an arc to `target`; a trail keeps the object in place once the flight ends.
    Projectile& Launch(const engine::Vec3& at, const engine::Vec3& target, const RocketArcParams& params,
                       const engine::Vec3& direction = m::kForward) {
        engine::GameObject& go = engine::GameObject::Create("Rocket");
        go.SetActive(false);
        go.transform().SetPosition(at);
        auto& p = go.AddComponent<Projectile>();
        go.AddComponent<engine::render::TrailRenderer>().time = 1.f;
        go.SetActive(true);
        p.ApplyWeaponConfig(&rocket);
        auto arc = std::make_unique<ArcRocketBehavior>(p, direction, params, target);
        // The raw pointer is taken before the move: ownership passes to the projectile on the next
        // line and `arc` is then null. `flight` is valid only as long as the projectile keeps its
        // behaviour.
        flight = arc.get();
        p.InitializeWithBehavior(std::move(arc));
        return p;
    }
    // Frames until the flight ends (or `maxFrames`).
    static int FlyOut(const Projectile& p, int maxFrames = 2000) {
        // Running into the cap returns `maxFrames` like a flight of that length would, so callers
        // check RemovalStarted themselves. At 1/60 s the default of 2000 frames is about 33 s,
        // longer than the 30 s lifetime set in SetUp.
        int frames = 0;
        while (!p.RemovalStarted() && frames < maxFrames) {
            Step(1, kDt);
            ++frames;
        }
        return frames;
    }
    RocketWeaponConfig rocket;
    ArcRocketBehavior* flight = nullptr;
};

struct ArcCase {
    float distance;
    float liftOff;
    int bends;
};

TEST_F(ArcRocketBehaviorTest, ArcsReachTheAimPointAtTheProjectilesPace) {
    const ArcCase cases[] = {{5.f, 0.f, 3},   {20.f, 0.f, 3},  {60.f, 0.f, 5},   {150.f, 0.f, 3},
                             {20.f, 10.f, 3}, {60.f, 35.f, 2}, {150.f, 35.f, 4}, {3.f, 35.f, 0},
                             {60.f, 0.f, 0},  {100.f, 20.f, 1}};
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << " lift-off " << c.liftOff);
        const engine::Vec3 start(2.f, 30.f, -4.f);
        const engine::Vec3 target = start + m::Normalize(engine::Vec3(0.4f, -0.5f, 1.f)) * c.distance;
        RocketArcParams params;
        params.bendCount = c.bends;
        params.bendAngle = 25.f;
        params.randomness = 0.7f;
        params.initialUpwardHeight = c.liftOff;
        // The rocket leaves pointing straight up although each target lies below the start, so the
        // launch direction alone cannot bring it there.
        Projectile& p = Launch(start, target, params, m::kUp);
        const float length = flight->TotalLength();
        EXPECT_GE(length, c.distance - 1e-3f);  // never shorter than the straight line
        const int frames = FlyOut(p);
        ASSERT_TRUE(p.RemovalStarted());
        EXPECT_LT(m::Distance(p.transform().position(), target), 1e-3f);
        // Travel is by arc length at the projectile's speed: the flight lasts length / speed, to a frame.
        const float expected = length / rocket.projectileSpeed / static_cast<float>(kDt);
        EXPECT_NEAR(static_cast<float>(frames), expected, 1.5f);
    }
}

TEST_F(ArcRocketBehaviorTest, TheCurveIsBuiltFromTheBendsAndTheLiftOff) {
    const engine::Vec3 start(0.f);
    const engine::Vec3 target(0.f, 0.f, 100.f);
    RocketArcParams plain;
    plain.bendCount = 0;
    plain.initialUpwardHeight = 0.f;
    Launch(start, target, plain);
    ASSERT_EQ(flight->Waypoints().size(), 2u);
    EXPECT_NEAR(flight->TotalLength(), 100.f, 1e-2f);

    RocketArcParams flat;
    flat.bendCount = 3;
    flat.randomness = 0.f;
    Launch(start, target, flat);
    // Start, three bends and target make five points, so index 2 is the middle bend, halfway along
    // at z = 50. With randomness at 0 the bends stay on the straight line.
    ASSERT_EQ(flight->Waypoints().size(), 5u);
    for (const engine::Vec3& w : flight->Waypoints()) {
        EXPECT_FLOAT_EQ(w.x, 0.f);
        EXPECT_FLOAT_EQ(w.y, 0.f);
    }
    EXPECT_FLOAT_EQ(flight->Waypoints()[2].z, 50.f);

    RocketArcParams lift;
    lift.bendCount = 2;
    lift.initialUpwardHeight = 35.f;
    Launch(start, target, lift, m::kUp);
    const auto& w = flight->Waypoints();
    // Start, three lift-off points, two bends and the target make seven. Randomness keeps its
    // default here, so exact positions are checked only for the lift-off points and the end, not
    // for the bends.
    ASSERT_EQ(w.size(), 7u);
    // The lift-off heights are fractions of the 35 units asked for: 7.7, 19.25 and 30.8. The first
    // point is straight above the start, and the next two lean towards the target.
    EXPECT_TRUE(m::Approximately(w[1], engine::Vec3(0.f, 0.22f * 35.f, 0.f)));
    EXPECT_TRUE(m::Approximately(w[2], engine::Vec3(0.f, 0.55f * 35.f, 6.f)));
    EXPECT_TRUE(m::Approximately(w[3], engine::Vec3(0.f, 0.88f * 35.f, 18.f)));
    EXPECT_EQ(w.back(), target);
    // The curve passes through its waypoints and its ends.
    EXPECT_LT(m::Distance(flight->EvaluateCurve(0.f), start), 1e-4f);
    EXPECT_LT(m::Distance(flight->EvaluateCurve(1.f), target), 1e-4f);
    // Seven waypoints bound six equal spans of the curve parameter, so t = 1/6 falls on the second
    // waypoint whatever the spans' lengths are.
    EXPECT_NEAR(m::Distance(flight->EvaluateCurve(1.f / 6.f), w[1]), 0.f, 1e-4f);
    // Distances off either end are clamped to the curve's ends rather than extrapolated.
    EXPECT_FLOAT_EQ(flight->ArcLengthToT(-5.f), 0.f);
    EXPECT_FLOAT_EQ(flight->ArcLengthToT(1e6f), 1.f);
}

// At 120 Hz in the last kill's slow motion a ballistic missile moves under 0.1 m a frame: it still follows
// its curve and does not turn to face the target.
TEST_F(ArcRocketBehaviorTest, ASlowArcKeepsItsHeadingAlongTheCurve) {
    rocket.projectileSpeed = 38.f;
    const engine::Vec3 start(0.f);
    const engine::Vec3 target(0.f, 0.f, 100.f);
    RocketArcParams lift;
    lift.bendCount = 2;
    lift.randomness = 0.f;
    lift.initialUpwardHeight = 35.f;
    Projectile& p = Launch(start, target, lift, m::kUp);
    // A quarter of a 120 Hz frame is about 0.0021 s, in which 38 units per second cover about 0.08
    // units. The 400 frames below add up to about 32 units, which ends the loop while the rocket
    // is still on its lift-off.
    const float dt = 0.25f / 120.f;
    int checked = 0;
    for (int frame = 0; frame < 400 && !p.RemovalStarted(); ++frame) {
        const engine::Vec3 before = p.transform().position();
        Step(1, dt);
        const engine::Vec3 step = p.transform().position() - before;
        ASSERT_LT(m::Magnitude(step), 0.1f);
        // A step shorter than 0.0001 units has no dependable direction to compare with. `checked`
        // counts the others, so the test cannot pass by skipping most frames.
        if (m::SqrMagnitude(step) < 1e-8f) continue;
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_GT(m::Dot(p.transform().forward(), m::Normalize(step)), 0.999f);
        ++checked;
    }
    // The lift-off climbs first: the target straight ahead would be a different heading all along.
    EXPECT_GT(checked, 300);
    EXPECT_GT(m::Dot(p.transform().forward(), m::kUp), 0.5f);
}

TEST_F(ArcRocketBehaviorTest, AWallOnTheCurveTakesTheHitAndATargetAtTheStartNeverMoves) {
    int hits = 0;
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    wall.transform().SetPosition({0.f, 0.f, 30.f});
    // The wall is wide enough that a bent path cannot pass round it, and 0.2 thick, so the face
    // towards the rocket is at z = 29.9.
    wall.AddComponent<engine::BoxCollider>().size = engine::Vec3(200.f, 200.f, 0.2f);
    RocketArcParams params;
    Projectile& p = Launch({}, {0.f, 0.f, 60.f}, params);
    p.OnDealDamage.Add([&hits](int, bool) { ++hits; });
    FlyOut(p);
    ASSERT_TRUE(p.RemovalStarted());
    EXPECT_NEAR(p.transform().position().z, 29.9f, 0.2f);  // stopped on the wall's face

    // The target is only 0.005 units from the start, so the curve has no length. Such a flight
    // does not count as an arrival: the rocket stays where it is and its removal does not begin.
    Projectile& idle = Launch({5.f, 0.f, 0.f}, {5.f, 0.f, 0.005f}, params);
    Step(30, kDt);
    EXPECT_FALSE(idle.RemovalStarted());
    EXPECT_EQ(idle.transform().position(), engine::Vec3(5.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(flight->TotalLength(), 0.f);
}

TEST_F(ArcRocketBehaviorTest, APooledRocketReusedStartsAFreshFlight) {
    TemplateLibrary::Register("TestRocket", &BuildTestRocket);
    engine::ObjectPool* pool = TemplateLibrary::PoolOf("TestRocket");
    ASSERT_NE(pool, nullptr);
    RocketArcParams params;
    const auto fly = [&](const engine::Vec3& from, const engine::Vec3& to) {
        engine::GameObject& go = pool->Acquire(from, m::Identity());
        auto* p = go.GetComponent<Projectile>();
        p->ApplyWeaponConfig(&rocket);
        auto arc = std::make_unique<ArcRocketBehavior>(*p, to - from, params, to);
        flight = arc.get();
        p->InitializeWithBehavior(std::move(arc));
        EXPECT_FLOAT_EQ(flight->DistanceTraveled(), 0.f);
        // A curve that begins at the new position shows that nothing of the previous flight was
        // carried over.
        EXPECT_EQ(flight->Waypoints().front(), from);
        // Two frames cover about 1.3 units of a path of more than 40, so the rocket must still be
        // active and nearer its start.
        Step(2, kDt);
        EXPECT_TRUE(go.activeSelf());
        EXPECT_LT(m::Distance(go.transform().position(), from), m::Distance(go.transform().position(), to));
        for (int i = 0; i < 600 && go.activeSelf(); ++i) Step(1, kDt);  // no trail: back to the pool
        EXPECT_FALSE(go.activeSelf());
        EXPECT_EQ(go.transform().position(), to);
        return &go;
    };
    engine::GameObject* first = fly({0.f, 10.f, 0.f}, {0.f, 0.f, 40.f});
    engine::GameObject* second = fly({50.f, 5.f, 0.f}, {20.f, 0.f, 30.f});
    EXPECT_EQ(first, second);  // the same instance, on a new curve from where it was acquired
}

}  // namespace
