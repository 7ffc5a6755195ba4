/*
 * Spawns short-lived effects and checks through a build counter that the pool reuses returned
 * instances and keeps a limited number idle.
 */
#include "game/battle/EffectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace game;
namespace m = engine::math;

namespace {

class EffectPoolTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        effect->name = "Spark";
        effect->build = engine::ObjectTemplate("Effect", [this](engine::GameObject&) { ++effectsBuilt; });
    }
    static constexpr double kDt = 0.02;
    std::shared_ptr<EffectTemplate> effect = std::make_shared<EffectTemplate>();
    int effectsBuilt = 0;
};

TEST_F(EffectPoolTest, ThePoolReusesInstancesAndKeepsAtMost32Idle) {
    std::vector<engine::GameObject*> live;
    // All 33 are live at the same moment, so none can be reused and each has to be built.
    for (int i = 0; i < 33; ++i) live.push_back(EffectPool::Spawn(effect, {}, m::Identity(), 0.1f));
    EXPECT_EQ(effectsBuilt, 33);
    EXPECT_EQ(live[0]->transform().parent(), &EffectPool::Root());
    // Ten steps are 0.2 s, past the 0.1 s lifetime given to each.
    Step(10, kDt);                                       // all return
    EXPECT_EQ(EffectPool::IdleCount(effect.get()), 32);  // the 33rd was destroyed
    // The first instance is among the 32 kept, so its pointer may still be read.
    EXPECT_FALSE(live[0]->activeSelf());
    engine::GameObject* again = EffectPool::Spawn(effect, {1.f, 2.f, 3.f}, m::Identity(), 1.f);
    EXPECT_EQ(effectsBuilt, 33);  // reused, not rebuilt
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().position(), engine::Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(EffectPool::IdleCount(effect.get()), 31);
    // A null template spawns nothing and gives back null.
    EXPECT_EQ(EffectPool::Spawn(nullptr, {}, m::Identity()), nullptr);
}

}  // namespace
