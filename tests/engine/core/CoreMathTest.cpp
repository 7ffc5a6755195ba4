/*
 * Pins down the numeric behaviour that the rest of the engine builds on: rounding, float
 * comparison, seeded random draws, noise, curves and rotations. Expected values are worked out by
 * hand, recorded from a seed, or taken from the standard library's own generator. The random tests
 * share one global generator, so they seed it first, and the order of their draws is part of what
 * they check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Mathf.h"
#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/math/WorldMath.h"

using namespace engine;

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2, and 0.5 gives 0. Just off the tie,
// 2.4999 and 2.5001 go to the nearest whole number as usual.
TEST(Rounding, HalvesGoToEven) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},    {2.5f, 2},   {-0.5f, 0},
                          {-1.5f, -2}, {2.4999f, 2}, {2.5001f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RoundToInt(c.in), c.out);
    }
}

TEST(Approximately, UsesRelativeAndTinyAbsoluteEpsilon) {
    EXPECT_TRUE(Approximately(1.f, 1.f + 5e-7f));
    EXPECT_FALSE(Approximately(1.f, 1.00001f));
    EXPECT_TRUE(Approximately(0.f, 0.f));
    EXPECT_FALSE(Approximately(0.f, 1e-30f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
}

// Every build draws the same numbers from the same seed: a phone's (clang, libc++) replays what this one
// recorded. The figures are libstdc++'s std::uniform_int_distribution and GCC's order of the sphere's draws.
TEST(Random, EveryBuildDrawsTheSameFromOneSeed) {
    Random::InitState(20270105u);
    std::vector<int> ints;
    // The ranges are drawn in this order from one running state, so adding, removing or moving one
    // changes the figures after it. The list includes a range of one value and a reversed one, {7,
    // 2}, whose draws 4, 5, 6 lie between its ends. The lowest int is written as a subtraction
    // because 2147483648 does not fit an int literal.
    for (const auto& [lo, hi] : std::vector<std::pair<int, int>>{
             {0, 9}, {-5, 5}, {1, 3}, {-2147483647 - 1, 2147483647}, {100, 100}, {7, 2}, {0, 1000000}})
        for (int i = 0; i < 3; ++i) ints.push_back(Random::Range(lo, hi));
    EXPECT_EQ(ints,
              (std::vector<int>{7,          2,   4,   0,   -2, -5, 3, 3,      2,      -1928653646, 1443424516,
                                1173402845, 100, 100, 100, 4,  5,  6, 608880, 106804, 946338}));
    // Continues from the state the integers left behind, so these figures also depend on how many
    // raw numbers the draws above used up.
    const glm::vec3 p = Random::InsideUnitSphere();
    EXPECT_FLOAT_EQ(p.x, 0.429873109f);
    EXPECT_FLOAT_EQ(p.y, -0.630795598f);
    EXPECT_FLOAT_EQ(p.z, -0.0228734612f);
}

#if defined(__GLIBCXX__)
// The standard fixes the output of std::mt19937 but not the algorithm of the distribution, so this
// comparison has a meaning only with the library named in the guard.
TEST(Random, WholeNumbersAreLibstdcxxsUniformDistribution) {
    for (const auto& [lo, hi] : std::vector<std::pair<int, int>>{{0, 1},
                                                                 {0, 9},
                                                                 {-5, 5},
                                                                 {3, 17},
                                                                 {-1000, 1000000},
                                                                 {0, 2147483647},
                                                                 {-2147483647 - 1, 2147483647}}) {
        SCOPED_TRACE(lo);
        Random::InitState(99u);
        // Both generators start from the same seed and run side by side. One raw number too many
        // or too few in any draw would put them out of step and show in later values.
        std::mt19937 reference(99u);
        std::uniform_int_distribution<int> d(lo, hi);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(Random::Range(lo, hi), d(reference)) << i;
    }
}
#endif

TEST(Random, RangesIncludeBothEndsAndSeedRepeats) {
    Random::InitState(42);
    // Both start on the wrong side of the range, so the first draw replaces them.
    float lo = 10.f, hi = 0.f;
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(2.f, 3.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // Integer arguments pick the overload that can return its upper bound; over 20,000 draws
        // both 1 and 3 must turn up.
        const int k = Random::Range(1, 3);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 3);
        sawMin |= k == 1;
        sawMax |= k == 3;
    }
    EXPECT_GE(lo, 2.f);
    EXPECT_LE(hi, 3.f);
    EXPECT_TRUE(sawMin && sawMax);
    Random::InitState(7);
    const float a = Random::Value();
    Random::InitState(7);
    EXPECT_EQ(a, Random::Value());
    for (int i = 0; i < 1000; ++i) EXPECT_LE(math::Magnitude(Random::InsideUnitSphere()), 1.f);
}

TEST(Noise, PerlinStaysInAboutZeroToOneAndVaries) {
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 2000; ++i) {
        const float v = PerlinNoise(i * 0.137f, i * 0.071f + 3.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.f);
    EXPECT_LE(hi, 1.f);
    // Guards against a function that stays in bounds by being nearly constant.
    EXPECT_GT(hi - lo, 0.4f);
    // At whole coordinates gradient noise has no contribution from its corners, which leaves the
    // middle value.
    EXPECT_FLOAT_EQ(PerlinNoise(3.f, 5.f), 0.5f);
}

// The expected curve is 3t² - 2t³; at t = 0.25 that is 0.1875 - 0.03125 = 0.15625. Outside the
// first and last key the end value is held, not extrapolated.
TEST(Curve, DefaultEaseIsSmoothstepAndEndsHold) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
        EXPECT_NEAR(ease.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f);
    EXPECT_EQ(ease.Evaluate(-1.f), 0.f);
    EXPECT_EQ(ease.Evaluate(2.f), 1.f);
    EXPECT_NEAR(AnimationCurve::Linear(0.f, 2.f, 2.f, 4.f).Evaluate(1.f), 3.f, 1e-6f);
}

TEST(WorldMath, LeftHandedConventions) {
    // A quarter turn about up takes forward to +x; with the opposite handedness it would come out
    // as -x.
    const Vec3 turned = math::Rotate(math::AngleAxis(90.f, math::kUp), math::kForward);
    EXPECT_NEAR(turned.x, 1.f, 1e-6f);
    EXPECT_NEAR(turned.z, 0.f, 1e-6f);
    // A vector this short counts as having no direction and gives zero, so callers cannot rely on
    // a unit-length result.
    EXPECT_EQ(math::Normalize(Vec3(1e-6f, 0.f, 0.f)), Vec3(0.f));
    EXPECT_NEAR(math::Magnitude(math::Normalize(Vec3(3.f, 4.f, 0.f))), 1.f, 1e-6f);
    struct EulerCase {
        Vec3 in;
        Vec3 out;
    };
    const EulerCase cases[] = {
        {{10.f, 20.f, 30.f}, {10.f, 20.f, 30.f}},
        {{-10.f, 0.f, 0.f}, {350.f, 0.f, 0.f}},
        {{0.f, -90.f, 0.f}, {0.f, 270.f, 0.f}},
        {{0.f, 0.f, 400.f}, {0.f, 0.f, 40.f}},
    };
    for (const auto& c : cases) {
        const Vec3 e = math::EulerAngles(math::Euler(c.in));
        // Folds the angle into 0 to 360 before comparing, so -10 and 350 count as the same answer.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fmod(e[i] + 360.f, 360.f), c.out[i], 1e-3f) << i;
    }
    // z is applied first, then x, then y.
    const Quat q = math::Euler(90.f, 90.f, 0.f);
    // The right-hand factor acts first, so this turns about x and then about y.
    const Quat manual = math::AngleAxis(90.f, math::kUp) * math::AngleAxis(90.f, math::kRight);
    EXPECT_NEAR(math::Angle(q, manual), 0.f, 1e-3f);
    const Quat look = math::LookRotation(Vec3(1.f, 0.f, 0.f));
    EXPECT_TRUE(math::Approximately(math::Rotate(look, math::kForward), Vec3(1.f, 0.f, 0.f)) ||
                math::Distance(math::Rotate(look, math::kForward), Vec3(1.f, 0.f, 0.f)) < 1e-5f);
    // The full turn to look is 90 degrees, so a limit of 30 must stop exactly a third of the way.
    EXPECT_NEAR(math::Angle(math::RotateTowards(math::Identity(), look, 30.f), math::Identity()), 30.f,
                1e-2f);
    EXPECT_NEAR(math::Angle(Vec3(1, 0, 0), Vec3(0, 0, 1)), 90.f, 1e-4f);
}
