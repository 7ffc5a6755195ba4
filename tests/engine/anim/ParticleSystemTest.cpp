/*
 * Runs particle systems through fixed frame steps and compares particle counts, play states and
 * billboard corners with values worked out by hand. A test sets up its systems first and then
 * steps, since they start playing by themselves in the frame loop. Where single particles matter,
 * the emission rate is zero and Emit places them after a first step, so that their age is known
 * exactly. The billboard tests read the quads straight from the system and need no renderer or
 * camera object.
 */
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so eight steps add up to 1 s without rounding, and a
// rate of 16/s gives exactly two particles a step.
constexpr double kDt = 0.125;

class ParticleSystemTest : public ::testing::Test {
protected:
    // Also runs after a failed ASSERT, so the objects of a test that left early do not reach the
    // next one.
    void TearDown() override { FrameLoop::Shutdown(); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) FrameLoop::Tick(kDt);
    }
    static ParticleSystem& Make(float rate, float lifetime, const char* name = "Fx") {
        GameObject& go = GameObject::Create(name);
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.emission.rateOverTime = rate;
        ps.main.startLifetime = lifetime;
        // A fixed seed makes the random draws repeat from run to run, whatever state the global
        // generator is in.
        ps.useAutoRandomSeed = false;
        ps.randomSeed = 7;
        return ps;
    }
};

// At frame 8 the rate has given 8 particles and the burst 5, so 13 live. From then on one particle
// is born and one expires per frame, which keeps the rate's share at 8; the burst's five are gone
// by frame 12.
TEST_F(ParticleSystemTest, RateAndBurstCountsOverTimeWithLifetimeExpiry) {
    ParticleSystem& ps = Make(8.f, 1.f);
    ps.emission.bursts.push_back({0.5f, 5, 5, 1, 0.01f, 1.f});
    struct Expect {
        int frames;  // cumulative
        int count;
    };
    // 8/s is one per 0.125 s frame; the burst of 5 at 0.5 s lives 1 s (to 1.5 s).
    const Expect expected[] = {{1, 1}, {3, 3}, {4, 9}, {8, 13}, {12, 8}, {20, 8}};
    // The table's frames are cumulative, so a row steps just the difference: 1, 2, 1, 4, 4 and 8
    // frames.
    int done = 0;
    for (const Expect& e : expected) {
        Step(e.frames - done);
        done = e.frames;
        SCOPED_TRACE(e.frames);
        EXPECT_EQ(ps.particleCount(), e.count);
    }
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isEmitting());
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesDieButClearRemovesThem) {
    ParticleSystem& a = Make(16.f, 1.f, "A");
    ParticleSystem& b = Make(16.f, 1.f, "B");
    Step(8);
    ASSERT_GT(a.particleCount(), 10);
    a.Stop(true, ParticleStopBehavior::StopEmitting);
    b.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    const int before = a.particleCount();
    // A system that has stopped emitting still counts as playing while its particles live; the
    // clearing stop ends both at once.
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(a.isEmitting());
    EXPECT_EQ(b.particleCount(), 0);
    EXPECT_FALSE(b.isPlaying());
    Step(2);
    EXPECT_LT(a.particleCount(), before);
    EXPECT_GT(a.particleCount(), 0);
    // Ten frames after the stop make 1.25 s, longer than the 1 s lifetime, so even the youngest
    // particle has expired.
    Step(8);
    EXPECT_EQ(a.particleCount(), 0);
    EXPECT_FALSE(a.isPlaying());  // stopped once the last particle died
    a.Play();
    Step(1);
    EXPECT_TRUE(a.isEmitting());
    EXPECT_EQ(a.particleCount(), 2);
}

TEST_F(ParticleSystemTest, StopWithAndWithoutChildren) {
    ParticleSystem& parent = Make(16.f, 1.f, "Parent");
    GameObject& child = GameObject::Create("Child", &parent.transform());
    ParticleSystem& kid = child.AddComponent<ParticleSystem>();
    kid.emission.rateOverTime = 16.f;
    Step(2);
    parent.Stop(false);
    EXPECT_TRUE(kid.isEmitting());
    // The parent is started again so that Stop(true) has something to stop; otherwise the last
    // check would pass on the strength of the first stop.
    parent.Play();
    parent.Stop(true);
    EXPECT_FALSE(kid.isEmitting());
    EXPECT_FALSE(parent.isEmitting());
}

TEST_F(ParticleSystemTest, EmissionOffKeepsPlayingWithoutNewParticles) {
    // The 10 s lifetime rules out expiry here, so a changed count could come from emission alone.
    ParticleSystem& ps = Make(16.f, 10.f);
    Step(2);
    const int count = ps.particleCount();
    ps.emission.enabled = false;
    Step(4);
    EXPECT_EQ(ps.particleCount(), count);
    EXPECT_TRUE(ps.isEmitting());
    ps.emission.enabled = true;
    Step(1);
    // Two is one frame's worth at 16/s: the eight particles that the four switched-off frames
    // would have made are not caught up.
    EXPECT_EQ(ps.particleCount(), count + 2);
}

TEST_F(ParticleSystemTest, NonLoopingSystemEndsAfterDurationAndLoopingRepeatsBursts) {
    ParticleSystem& once = Make(0.f, 0.5f, "Once");
    once.main.looping = false;
    once.main.duration = 1.f;
    once.emission.bursts.push_back({0.f, 10, 10, 1, 0.01f, 1.f});
    // Living 10 s, the first cycle's three particles are still there when the second three arrive,
    // which gives the 6 below.
    ParticleSystem& loop = Make(0.f, 10.f, "Loop");
    loop.main.duration = 1.f;
    loop.emission.bursts.push_back({0.f, 3, 3, 1, 0.01f, 1.f});
    Step(1);
    EXPECT_EQ(once.particleCount(), 10);
    EXPECT_EQ(loop.particleCount(), 3);
    Step(9);  // 1.25 s: the loop's second cycle burst at 1.0 s
    EXPECT_EQ(loop.particleCount(), 6);
    EXPECT_EQ(once.particleCount(), 0);
    // The system ends by itself because its 1 s duration is over and its 0.5 s particles have
    // died.
    EXPECT_FALSE(once.isEmitting());
    EXPECT_FALSE(once.isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = Make(0.f, 5.f);
    ps.main.maxParticles = 20;
    ps.emission.bursts.push_back({0.f, 50, 50, 1, 0.01f, 1.f});
    Step(1);
    // The cap trims the burst of 50 to the room left and does not reject it whole.
    EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesAndPausedSystemsHold) {
    ParticleSystem& ps = Make(16.f, 1.f);
    Step(2);
    const int count = ps.particleCount();
    Time::SetTimeScale(0.f);
    // Five live frames would add ten particles, and seven frames in all stay below the 1 s
    // lifetime, so expiry could not mask them.
    Step(5);
    EXPECT_EQ(ps.particleCount(), count);
    // Normal time returns before the pause, so that the second hold is the pause's doing.
    Time::SetTimeScale(1.f);
    ps.Pause();
    Step(5);
    EXPECT_EQ(ps.particleCount(), count);
    EXPECT_TRUE(ps.isPaused());
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticlesAndAutoSeedFollowsRandom) {
    // One call is a complete run: it seeds the global generator, builds a system, plays six frames
    // and shuts the scene down. The random speed and the sphere shape make the summed positions
    // depend on the seed.
    auto run = [](bool autoSeed, std::uint32_t globalSeed) {
        Random::InitState(globalSeed);
        GameObject& go = GameObject::Create("Fx");
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.useAutoRandomSeed = autoSeed;
        ps.randomSeed = 99;
        ps.main.startSpeed = FloatRange(1.f, 5.f);
        ps.shape.shapeType = ParticleShapeType::Sphere;
        ps.main.gravityModifier = 1.f;
        for (int i = 0; i < 6; ++i) FrameLoop::Tick(kDt);
        Vec3 sum(0.f);
        for (const auto& p : ps.Particles()) sum += p.position;
        FrameLoop::Shutdown();
        return sum;
    };
    EXPECT_EQ(run(false, 1), run(false, 2));
    EXPECT_EQ(run(true, 5), run(true, 5));
    EXPECT_NE(run(true, 5), run(true, 6));
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitterAndLocalOnesFollow) {
    ParticleSystem& world = Make(0.f, 10.f, "World");
    world.main.simulationSpace = ParticleSimulationSpace::World;
    world.main.startSpeed = 0.f;
    // Without a shape the particle starts exactly at the emitter's origin, so the expected centres
    // are 0 and 3 with no spread.
    world.shape.enabled = false;
    ParticleSystem& local = Make(0.f, 10.f, "Local");
    local.main.startSpeed = 0.f;
    local.shape.enabled = false;
    Step(1);
    world.Emit(1);
    local.Emit(1);
    world.transform().SetPosition(Vec3(3.f, 0.f, 0.f));
    local.transform().SetPosition(Vec3(3.f, 0.f, 0.f));
    Step(1);
    std::vector<BillboardVertex> w, l;
    world.BuildBillboards(Vec3(0.f, 0.f, -10.f), Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), w);
    local.BuildBillboards(Vec3(0.f, 0.f, -10.f), Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), l);
    ASSERT_EQ(w.size(), 4u);
    ASSERT_EQ(l.size(), 4u);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the quad's centre.
    EXPECT_NEAR((w[0].position.x + w[2].position.x) * 0.5f, 0.f, 1e-5);
    EXPECT_NEAR((l[0].position.x + l[2].position.x) * 0.5f, 3.f, 1e-5);
}

TEST_F(ParticleSystemTest, BillboardsFaceTheCameraWithSizeAndColourOverLifetime) {
    ParticleSystem& ps = Make(0.f, 1.f);
    ps.main.startSize = 2.f;
    ps.main.startSpeed = 0.f;
    ps.shape.enabled = false;
    ps.main.startColor = ColorRange(Vec4(1.f, 0.5f, 0.f, 1.f));
    ps.sizeOverLifetime.enabled = true;   // 1 -> 0
    ps.colorOverLifetime.enabled = true;  // alpha 1 -> 0
    Step(1);
    ps.Emit(1);
    Step(4);  // half its life
    // The camera sits on the +X axis and looks back at the origin, so its right is -Z and a facing
    // quad has no extent along X.
    const Vec3 up(0.f, 1.f, 0.f), right(0.f, 0.f, -1.f);
    std::vector<BillboardVertex> v;
    ps.BuildBillboards(Vec3(10.f, 0.f, 0.f), up, right, v);
    ASSERT_EQ(v.size(), 4u);
    // Quad of size 2 x 0.5 = 1 in the camera's right/up plane.
    EXPECT_NEAR(glm::length(v[1].position - v[0].position), 1.f, 1e-5);
    EXPECT_NEAR(glm::dot(v[1].position - v[0].position, Vec3(1.f, 0.f, 0.f)), 0.f, 1e-6);
    EXPECT_NEAR(glm::dot(v[3].position - v[0].position, up), 1.f, 1e-5);
    // The fade scales the starting alpha of 1 by 0.5 and leaves green at its starting 0.5.
    EXPECT_NEAR(v[0].color.w, 0.5f, 1e-5);
    EXPECT_FLOAT_EQ(v[0].color.y, 0.5f);
    EXPECT_EQ(v[2].uv, Vec2(1.f, 1.f));
}

// The over-lifetime tables are kept between frames: a curve changed afterwards (a pooled effect set up
// again, a curve with more keys than are remembered) must show at once.
TEST_F(ParticleSystemTest, BillboardsFollowOverLifetimeCurvesChangedBetweenFrames) {
    ParticleSystem& ps = Make(0.f, 1.f);
    ps.main.startSize = 2.f;
    ps.main.startSpeed = 0.f;
    ps.shape.enabled = false;
    ps.sizeOverLifetime.enabled = true;
    ps.colorOverLifetime.enabled = true;
    Step(1);
    ps.Emit(1);
    Step(4);  // half its life
    const Vec3 up(0.f, 1.f, 0.f), right(1.f, 0.f, 0.f);
    // Rebuilds the quad without stepping, so the particle stays at half its life and a new result
    // can come from the changed curve alone. A wrong vertex count returns -1, as EXPECT does not
    // stop the lambda from indexing.
    auto sizeAndAlpha = [&] {
        std::vector<BillboardVertex> v;
        ps.BuildBillboards(Vec3(0.f, 0.f, -10.f), up, right, v);
        EXPECT_EQ(v.size(), 4u);
        return v.size() == 4u ? Vec2(glm::length(v[1].position - v[0].position), v[0].color.w) : Vec2(-1.f);
    };
    ps.sizeOverLifetime.size = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    ps.colorOverLifetime.color = Gradient::Fade(Vec4(1.f), Vec4(1.f, 1.f, 1.f, 0.f));
    const Vec2 first = sizeAndAlpha();
    EXPECT_NEAR(first.x, 1.f, 1e-5);
    EXPECT_NEAR(first.y, 0.5f, 1e-5);
    ps.sizeOverLifetime.size = AnimationCurve::Constant(0.25f);
    ps.colorOverLifetime.color = Gradient::Constant(Vec4(1.f, 1.f, 1.f, 0.2f));
    const Vec2 second = sizeAndAlpha();
    EXPECT_NEAR(second.x, 0.5f, 1e-5);
    EXPECT_NEAR(second.y, 0.2f, 1e-5);
    std::vector<CurveKey> many;  // more keys than the table remembers: a line from 3 down to 1
    for (int k = 0; k <= 10; ++k) {
        const float t = static_cast<float>(k) / 10.f;
        // Both tangents equal the line's slope of -2, which keeps the segments straight: at half
        // life the value is 2, times the start size of 2 gives 4.
        many.push_back({t, 3.f - 2.f * t, -2.f, -2.f});
    }
    ps.sizeOverLifetime.size = AnimationCurve(many);
    EXPECT_NEAR(sizeAndAlpha().x, 4.f, 1e-3);
    // Key count, times and tangents stay the same and just the values rise, so a table compared by
    // less than its values would still give 4, not 3 x 2 = 6.
    for (CurveKey& k : many) k.value += 1.f;
    ps.sizeOverLifetime.size = AnimationCurve(many);
    EXPECT_NEAR(sizeAndAlpha().x, 6.f, 1e-3);
}

TEST_F(ParticleSystemTest, AlphaBlendedBillboardsAreWrittenFarToNear) {
    ParticleSystem& ps = Make(0.f, 5.f);
    ps.renderer.blendMode = ParticleBlendMode::AlphaBlend;
    ps.shape.shapeType = ParticleShapeType::Box;
    ps.shape.boxSize = Vec3(10.f);
    ps.main.startSpeed = 0.f;
    Step(1);
    ps.Emit(30);
    std::vector<BillboardVertex> v;
    const Vec3 cam(0.f, 0.f, -20.f);
    ps.BuildBillboards(cam, Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), v);
    ASSERT_EQ(v.size(), 120u);
    // Blending needs the farther quad drawn first. Quad q owns vertices 4q to 4q + 3, and the
    // small tolerance absorbs rounding between nearly equal distances.
    for (std::size_t q = 1; q < 30; ++q) {
        const Vec3 prev = (v[(q - 1) * 4].position + v[(q - 1) * 4 + 2].position) * 0.5f;
        const Vec3 cur = (v[q * 4].position + v[q * 4 + 2].position) * 0.5f;
        EXPECT_GE(glm::length(prev - cam) + 1e-4f, glm::length(cur - cam));
    }
}

TEST_F(ParticleSystemTest, DeactivatingClearsAndReactivatingPlaysOnAwake) {
    ParticleSystem& ps = Make(16.f, 1.f);
    Step(3);
    ps.gameObject().SetActive(false);
    // The particles go at the moment of deactivation, with no frame in between.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.gameObject().SetActive(true);
    Step(1);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 2);
}

}  // namespace
}  // namespace engine
