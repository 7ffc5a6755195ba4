/*
 * Checks a spline route, the components that travel along it, rotors that spin on signals, and a
 * timeline track that switches an object on and off. The route turns a travelled distance into a
 * point on its curve, and the followers advance such a distance frame by frame. The tests
 * therefore step simulated time and compare distance, speed and pose with values worked out by
 * hand. Signals are sent by calling OnTimelineSignal directly, while the activation track is
 * played by a real director that must have its asset, binding and health reference before it is
 * activated.
 */
#include "game/battle/SplinePath.h"

#include <gtest/gtest.h>

#include "engine/anim/PlayableDirector.h"
#include "engine/input/Input.h"
#include "engine/math/WorldMath.h"
#include "game/battle/CustomActivationTrack.h"
#include "game/battle/PathMovers.h"
#include "tests/game/battle/BattleTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

class SplinePathTest : public testing_support::EngineTest {
protected:
    // The waypoints and the loop flag are set while the object is inactive, so the path never goes
    // live with an empty or half-set route.
    static SplinePath& MakePath(std::vector<engine::Vec3> points, bool loop = false) {
        engine::GameObject& go = engine::GameObject::Create("Route");
        go.SetActive(false);
        auto& path = go.AddComponent<SplinePath>();
        path.waypoints = std::move(points);
        path.loop = loop;
        go.SetActive(true);
        return path;
    }
};

TEST_F(SplinePathTest, CurveShapeAtTheEndsAndAroundALoop) {
    SplinePath& line = MakePath({{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}});
    // An open path has one segment fewer than it has points; a loop adds the closing one, so the
    // triangle below has 3.
    EXPECT_EQ(line.SegmentCount(), 1);
    EXPECT_NEAR(line.GetPoint(0.5f).x, 5.f, 1e-4f);  // repeated end points: a straight segment
    EXPECT_NEAR(line.GetPoint(0.5f).y, 0.f, 1e-6f);
    EXPECT_LT(line.GetPoint(1.f).x, 10.f);  // only approached
    EXPECT_NEAR(line.GetPoint(1.f).x, 10.f, 1e-2f);
    // A parameter below the start is held at the first waypoint on an open path.
    EXPECT_EQ(line.GetPoint(-3.f), engine::Vec3(0.f));
    EXPECT_NEAR(line.TotalDistance(), 10.f, 1e-2f);

    SplinePath& triangle = MakePath({{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}, {5.f, 0.f, 8.f}}, true);
    EXPECT_EQ(triangle.SegmentCount(), 3);
    // The parameter counts segments: 1 is the second waypoint, and 3 on a loop of three segments
    // comes back to 0.
    EXPECT_TRUE(m::Approximately(triangle.GetPoint(3.f), triangle.GetPoint(0.f)));
    EXPECT_TRUE(m::Approximately(triangle.GetPoint(1.f), engine::Vec3(10.f, 0.f, 0.f)));
    // Travel by distance wraps on a loop.
    const float total = triangle.TotalDistance();
    EXPECT_TRUE(m::Approximately(triangle.GetPointByDistance(total + 1.f), triangle.GetPointByDistance(1.f)));

    // Without waypoints the path falls back to its own position, and both length and parameter are
    // 0, so callers get a usable point instead of an index out of range.
    SplinePath& empty = MakePath({});
    empty.transform().SetPosition({1.f, 2.f, 3.f});
    EXPECT_EQ(empty.GetPoint(0.7f), engine::Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(empty.TotalDistance(), 0.f);
    EXPECT_EQ(empty.GetTByDistance(4.f), 0.f);
}

TEST_F(SplinePathTest, TravelByDistanceHasNearlyConstantSpeedOverUnevenSpacing) {
    // The waypoints are about 4, 6.7 and 7.3 apart, so equal steps of the curve parameter would
    // cover unequal lengths. Equal steps of distance must not.
    SplinePath& path = MakePath({{0.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, {10.f, 0.f, 3.f}, {12.f, 0.f, 10.f}});
    const float total = path.TotalDistance();
    engine::Vec3 previous = path.GetPointByDistance(0.f);
    for (int i = 1; i <= 24; ++i) {
        const engine::Vec3 p = path.GetPointByDistance(total * static_cast<float>(i) / 24.f);
        // The straight line between two samples stands in for the arc. With 24 steps the bend
        // inside one step is small enough for the 0.02 tolerance.
        EXPECT_NEAR(m::Distance(p, previous), total / 24.f, 0.02f) << i;
        previous = p;
    }
    // NormalizeT maps the segment count to 0..1: four points make 3 segments, and 1.5 / 3 = 0.5.
    EXPECT_EQ(path.NormalizeT(1.5f), 0.5f);
}

// A rotation controller that holds the rotation while asked.
class Turner final : public engine::Component, public IEnemyRotationController {
public:
    bool controlling = false;
    bool IsControllingRotation() const override { return controlling; }
};

TEST_F(SplinePathTest, FollowerRampsOnSignalsStopsAtTheEndAndFreezesWhenDead) {
    SplinePath& road = MakePath({{0.f, 0.f, 0.f}, {0.f, 0.f, 50.f}, {0.f, 0.f, 100.f}, {100.f, 0.f, 100.f}});
    EnemyUnit& tank = battle_test::MakeEnemy(100);
    engine::GameObject& go = tank.gameObject();
    // The unit is switched off while the turner and the follower are added, so the route and
    // moveOnStart are set before the follower's first frame.
    go.SetActive(false);
    Turner& turner = go.AddComponent<Turner>();
    auto& follower = go.AddComponent<EnemyController>();
    follower.route = &road;
    follower.moveOnStart = false;
    go.SetActive(true);

    Step(30, 0.05);
    EXPECT_EQ(follower.CurrentDistance(), 0.f);  // waits for its signal
    follower.OnTimelineSignal("move_start");
    Step(30, 0.05);  // 1.5 s of ramp from rest: about 3.75 m
    // The mean speed is 2.5 over 1.5 s, hence 3.75. Summing frame by frame with the speed at each
    // frame's end gives 0.05 * 5 * 15.5 = 3.875, which the tolerance allows for.
    EXPECT_NEAR(follower.CurrentDistance(), 3.75f, 0.15f);
    EXPECT_NEAR(follower.CurrentMoveSpeed(), 5.f, 1e-4f);
    // The first leg runs straight along +Z from the origin, so z equals the distance travelled.
    EXPECT_NEAR(tank.transform().position().z, follower.CurrentDistance(), 0.05f);

    // A controller that has the rotation keeps it while the unit moves on.
    turner.controlling = true;
    // A yaw of 123 degrees is far from the travel direction, so a follower that still turned the
    // unit would show up at once.
    const engine::Quat held = m::Euler(0.f, 123.f, 0.f);
    tank.transform().SetRotation(held);
    Step(10, 0.05);
    EXPECT_NEAR(m::Angle(tank.transform().rotation(), held), 0.f, 1e-3f);
    turner.controlling = false;
    // One frame is enough for the follower to take the rotation back and face +Z again.
    Step(1, 0.05);
    EXPECT_NEAR(m::Rotate(tank.transform().rotation(), m::kForward).z, 1.f, 1e-3f);

    follower.OnTimelineSignal("move_stop");
    // Two seconds leave room for the ramp down, which has to end at exactly 0 so that the unit
    // doesn't creep on.
    Step(40, 0.05);
    EXPECT_EQ(follower.CurrentMoveSpeed(), 0.f);
    const float stopped = follower.CurrentDistance();
    Step(10, 0.05);
    EXPECT_EQ(follower.CurrentDistance(), stopped);

    // At 500 units a second the rest of the route is used up well within the 3 s below, so the
    // distance has to be held at the route's length.
    follower.moveSpeed = 500.f;
    follower.OnTimelineSignal("move_start");
    Step(60, 0.05);
    EXPECT_NEAR(follower.CurrentDistance(), road.TotalDistance(), 1e-3f);  // an open route ends

    // Setting the route starts the distance again from 0. The kill follows before another frame
    // runs, so a distance still at 0 shows that the dead unit didn't move.
    follower.SetRoute(&road);
    tank.Health()->TakeDamage(battle_test::Damage(100));
    Step(5, 0.05);
    EXPECT_EQ(follower.CurrentDistance(), 0.f);  // frozen where it died
}

// Both rounds travel 302 frames * 0.01 s * 4 = 12.08 along a path of 10. With a restart about 2 is
// left over; without one the distance stays at the end.
TEST_F(SplinePathTest, KeyDrivenFollowerRestartsOrStopsAtTheEnd) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        SplinePath& path = MakePath({{0.f, 0.f, 0.f}, {10.f, 0.f, 0.f}});
        engine::GameObject& cart = engine::GameObject::Create("Cart");
        auto& f = cart.AddComponent<SplineFollower>();
        f.splinePath = &path;
        f.restartAtEnd = restart;
        f.moveSpeed = 4.f;
        engine::Input::InjectKey(engine::KeyCode::W, true);
        Step(2, 0.01);
        EXPECT_GT(f.CurrentDistance(), 0.f);
        Step(300, 0.01);  // 12 m of travel along 10
        engine::Input::InjectKey(engine::KeyCode::W, false);
        if (restart) {
            EXPECT_LT(f.CurrentDistance(), 3.f);
        } else {
            EXPECT_NEAR(f.CurrentDistance(), path.TotalDistance(), 1e-4f);
        }
        // Lets a frame pass with the key up before the next round presses it again.
        Step(1);
    }
}

TEST_F(SplinePathTest, RotorsSpinUpOnTheirSignalAndStandStillBefore) {
    engine::GameObject& heli = engine::GameObject::Create("Heli");
    engine::GameObject& rotor = engine::GameObject::Create("Rotor", &heli.transform());
    auto& visual = heli.AddComponent<HelicopterVisual>();
    visual.propellers.emplace_back(&rotor.transform());
    // A full second without a signal has to leave the rotation exactly at identity, not just close
    // to it.
    Step(10, 0.1);
    EXPECT_EQ(rotor.transform().localRotation(), m::Identity());
    visual.OnTimelineSignal("propeller_start");
    Step(15, 0.1);
    EXPECT_NEAR(visual.CurrentRotationSpeed(), 720.f, 1e-2f);
    visual.OnTimelineSignal("propeller_stop");
    // One frame more than the spin-up got; the speed must land on exactly 0 rather than fade
    // towards it.
    Step(16, 0.1);
    EXPECT_EQ(visual.CurrentRotationSpeed(), 0.f);
}

class ActivationTrackTest : public testing_support::EngineTest {
protected:
    // A director playing one activation track bound to `target`, with clips at the given (start, length).
    engine::PlayableDirector& Play(engine::GameObject& target, std::vector<std::pair<double, double>> clips,
                                   bool checkHealth, engine::Object* health,
                                   ActivationPostPlayback post = ActivationPostPlayback::LeaveAsIs) {
        auto timeline = std::make_shared<engine::TimelineAsset>();
        auto& track = timeline->AddTrack<CustomActivationTrack>("Activation");
        track.postPlaybackState = post;
        for (const auto& [start, length] : clips) {
            auto clip = std::make_shared<CustomActivationClip>();
            clip->checkHealth = checkHealth;
            // The clip holds just an id. The director resolves it through the reference value set
            // below, and the two strings must match.
            clip->healthSourceId = "unit";
            track.AddClip(start, length, clip);
        }
        engine::GameObject& go = engine::GameObject::Create("Director");
        go.SetActive(false);
        auto& director = go.AddComponent<engine::PlayableDirector>();
        director.playableAsset = timeline;
        // With this mode playback ends after the last clip instead of holding or looping, which is
        // when the post-playback state applies.
        director.extrapolationMode = engine::DirectorWrapMode::None;
        director.SetBinding(track, &target);
        if (health) director.SetReferenceValue("unit", health);
        // Activated last, because playback starts from here and needs everything above.
        go.SetActive(true);
        return director;
    }
};

TEST_F(ActivationTrackTest, OnlyTheFirstClipSwitchesAndADeadSourceKeepsItOff) {
    struct Case {
        const char* name;
        bool checkHealth;
        bool dead;
        bool expectOnDuringFirstClip;
    };
    // The first case has a dead unit too, but its clips don't look at health, so the flare still
    // comes on.
    const Case cases[] = {
        {"no check", false, true, true}, {"alive", true, false, true}, {"dead", true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyUnit& unit = battle_test::MakeEnemy(10);
        if (c.dead) unit.Health()->TakeDamage(battle_test::Damage(10));
        engine::GameObject& flare = engine::GameObject::Create("Flare");
        // Starts off, so being on during the first clip can have come from the clip alone.
        flare.SetActive(false);
        Play(flare, {{0.5, 2.0}, {3.0, 1.0}}, c.checkHealth, unit.Health(), ActivationPostPlayback::Active);
        Step(3, 0.1);  // the director's first frame is at 0 s
        EXPECT_FALSE(flare.activeSelf());
        Step(10, 0.1);  // 1.3 s: inside the first clip
        EXPECT_EQ(flare.activeSelf(), c.expectOnDuringFirstClip);
        Step(14, 0.1);  // 2.6 s: between clips
        EXPECT_FALSE(flare.activeSelf());
        Step(6, 0.1);  // 3.2 s: the second clip has no effect
        EXPECT_FALSE(flare.activeSelf());
        Step(10, 0.1);  // past the end: post-playback Active
        // The post-playback state ignores health: the flare ends up on in the dead case as well.
        EXPECT_TRUE(flare.activeSelf());
    }
}

}  // namespace
