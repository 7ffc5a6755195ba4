/*
 * Tests how CameraShake turns published shake requests into a camera offset and takes that offset
 * back. A request goes through CombatEvents to the component, which finds a profile in its config
 * and keeps a playing instance with its own seed and intensity; each step then offsets the
 * transform by noise. The cases cover which requests are kept, how the offset fades and is
 * computed, and what happens when time stops or the component is disabled. A step has to run after
 * the component is added, since it subscribes in Start.
 */
#include "game/battle_ui/CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Noise.h"
#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/battle_ui/CameraShakeTrigger.h"
#include "game/events/CombatEvents.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

constexpr float kDt = 1.f / 60.f;

std::shared_ptr<CameraShakeConfig> OneEntry(const char* id, CameraShakeProfile profile) {
    auto config = std::make_shared<CameraShakeConfig>();
    CameraShakeEntry e;
    e.id = id;
    e.profile = std::move(profile);
    config->entries.push_back(std::move(e));
    return config;
}

class CameraShakeTest : public testing_support::EngineTest {
protected:
    // The camera gets a position and rotation away from the defaults, so that a shake that reset
    // the transform instead of undoing its own offset would show.
    CameraShake& MakeShake(std::shared_ptr<const CameraShakeConfig> config) {
        engine::GameObject& go = engine::GameObject::Create("Camera");
        go.transform().SetLocalPosition(engine::Vec3(1.f, 20.f, -3.f));
        go.transform().SetLocalRotation(engine::math::Euler(30.f, 45.f, 0.f));
        auto& shake = go.AddComponent<CameraShake>();
        shake.config = std::move(config);
        Step(1, kDt);  // Start subscribes
        return shake;
    }
    static void Request(const char* id, float intensity = 1.f) {
        CombatEvents::Publish(CameraShakeRequestedEvent(id, intensity));
    }
};

}  // namespace

TEST_F(CameraShakeTest, KeepsTheNewestRequestsUpToItsLimitAndDropsThoseThatCannotPlay) {
    auto& shake = MakeShake(OneEntry("impact.generic", CameraShakeProfile::Default()));
    // Intensities run from 1 to 9 with room for 8, so the one of intensity 1 goes and 2 to 9
    // remain, oldest first.
    for (int i = 0; i < 9; ++i) Request("impact.generic", 1.f + static_cast<float>(i));
    ASSERT_EQ(shake.ActiveShakes().size(), 8u);
    EXPECT_FLOAT_EQ(shake.ActiveShakes().front().Intensity, 2.f);  // the first was pushed out
    EXPECT_FLOAT_EQ(shake.ActiveShakes().back().Intensity, 9.f);
    for (const auto& s : shake.ActiveShakes()) {
        EXPECT_GE(s.Seed.x, 0.f);
        EXPECT_LE(s.Seed.z, 100.f);
    }

    shake.maxConcurrentShakes = 0;  // as an asset may hold it: one instance still plays
    Request("impact.generic");
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);

    for (float intensity : {0.f, -1.f}) Request("impact.generic", intensity);
    Request("explosion.heavy");                  // no entry: the fallback never plays
    Request("");                                 // blank: becomes "impact.generic" in the record
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);  // limit 1: the blank request replaced the last one

    shake.config = nullptr;
    Request("impact.generic");
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);

    // A new config drops the shakes found in the old one, which may be gone by now.
    shake.config = OneEntry("impact.generic", CameraShakeProfile::Default());
    Step(1, kDt);
    EXPECT_TRUE(shake.ActiveShakes().empty());
    Request("impact.generic");
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);
}

TEST_F(CameraShakeTest, TheDefaultShakeFadesOutAndLeavesTheCameraWhereItWas) {
    auto& shake = MakeShake(OneEntry("impact.generic", CameraShakeProfile::Default()));
    engine::Transform& t = shake.transform();
    const engine::Vec3 pos = t.localPosition();
    const engine::Quat rot = t.localRotation();

    CameraShakeTrigger& trigger = shake.gameObject().AddComponent<CameraShakeTrigger>();
    trigger.TriggerShake();
    float firstOffset = 0.f;
    float lastOffset = 0.f;
    // 0.12 s is 7.2 frames: after seven frames, at about 0.117 s, the shake is nearly faded but
    // still there, and the eighth ends it.
    for (int frame = 0; frame < 7; ++frame) {  // 0.12 s at 60 frames per second
        Step(1, kDt);
        const float offset = glm::length(t.localPosition() - pos);
        if (frame == 0) firstOffset = offset;
        lastOffset = offset;
    }
    EXPECT_GT(firstOffset, 1e-4f);
    EXPECT_LT(lastOffset, firstOffset);
    Step(1, kDt);
    EXPECT_TRUE(shake.ActiveShakes().empty());
    EXPECT_EQ(t.localPosition(), pos);
    EXPECT_LT(engine::math::Angle(t.localRotation(), rot), 1e-3f);

    // Something that moves the camera between frames is kept: the shake only adds and takes back its own.
    trigger.TriggerShake();
    Step(1, kDt);
    // The outside move of 5 lands while the shake's offset is applied. If the component put back a
    // stored position, that move would be lost.
    t.SetLocalPosition(t.localPosition() + engine::Vec3(0.f, 5.f, 0.f));
    for (int i = 0; i < 10; ++i) Step(1, kDt);
    EXPECT_LT(glm::length(t.localPosition() - (pos + engine::Vec3(0.f, 5.f, 0.f))), 1e-5f);
}

TEST_F(CameraShakeTest, WithoutAnEnvelopeTheOffsetIsTheNoiseScaledByALinearFadeAndHalvedOnZ) {
    CameraShakeProfile p = CameraShakeProfile::Default();
    p.envelope = engine::AnimationCurve();
    p.duration = 1.f;
    p.positionAmplitude = 2.f;
    p.frequency = 3.f;
    auto& shake = MakeShake(OneEntry("a", p));
    shake.globalIntensity = 0.5f;
    Request("a", 3.f);
    const engine::Vec3 seed = shake.ActiveShakes().front().Seed;
    Step(10, kDt);

    const float t = 10.f * kDt;
    // Intensity 3, times the remaining fade, times the global 0.5: after 10 of 60 frames the fade
    // is 5/6, so k is 1.25. With the amplitude of 2 the offset reaches about 2.5 on x and y and
    // half of that on z.
    const float k = 3.f * (1.f - t) * 0.5f;
    // Read after the steps, so it is the time at which the last offset was sampled.
    const float T = static_cast<float>(engine::Time::GameTime());
    // Perlin noise runs from about 0 to 1; this spreads it to about -1 to 1, so the camera swings
    // both ways.
    const auto N = [&](float row) { return 2.f * engine::PerlinNoise(row, 3.f * T) - 1.f; };
    const engine::Vec3 expected = k * 2.f * engine::Vec3(N(seed.x), N(seed.y), 0.5f * N(seed.z));
    const engine::Vec3 got = shake.LastOffsetPosition();
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
}

TEST_F(CameraShakeTest, StandsStillWhileTimeIsFrozenAndUndoesItselfWhenDisabled) {
    auto& shake = MakeShake(OneEntry("impact.generic", CameraShakeProfile::Default()));
    engine::Transform& t = shake.transform();
    const engine::Vec3 pos = t.localPosition();
    Request("impact.generic");
    Step(2, kDt);
    const engine::Vec3 shaken = t.localPosition();
    ASSERT_NE(shaken, pos);

    engine::Time::SetTimeScale(0.f);
    // At a time scale of 0 these thirty frames neither age the shake nor move along the noise,
    // although their 0.5 s of real time is far more than the 0.12 s it lasts.
    Step(30, kDt);
    EXPECT_LT(glm::length(t.localPosition() - shaken), 1e-6f);  // the same offset, applied again
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);
    engine::Time::SetTimeScale(1.f);

    // Disabling takes back the offset at once, with no further step, and forgets the playing
    // shakes.
    shake.SetEnabled(false);
    EXPECT_LT(glm::length(t.localPosition() - pos), 1e-6f);
    EXPECT_TRUE(shake.ActiveShakes().empty());
    Request("impact.generic");  // unsubscribed while disabled
    EXPECT_TRUE(shake.ActiveShakes().empty());
    shake.SetEnabled(true);
    Request("impact.generic");
    EXPECT_EQ(shake.ActiveShakes().size(), 1u);
}
