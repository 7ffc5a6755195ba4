/*
 * Hits a target once and follows its colour through frames of fixed length: pure red at once,
 * still red shortly after, then back close to its starting colour.
 */
#include "game/battle/TestTarget.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class TestTargetTest : public testing_support::EngineTest {
protected:
    static constexpr double kDt = 0.02;
};

TEST_F(TestTargetTest, FlashesOnAHitAndEasesBack) {
    engine::GameObject& go = engine::GameObject::Create("Target");
    go.AddComponent<engine::render::MeshFilter>().mesh = engine::render::Mesh::CreateBox();
    go.AddComponent<engine::render::MeshRenderer>().SetSharedMaterial(
        engine::render::Material::Create("Korvanth/Lit"));
    go.AddComponent<engine::BoxCollider>();
    auto& target = go.AddComponent<TestTarget>();
    Step(1, kDt);
    target.OnHit({1.f, 2.f, 3.f}, {});
    EXPECT_TRUE(log.Contains("Target hit! Total hits: 1 at position: "));
    EXPECT_EQ(target.CurrentColor(), engine::Vec4(1.f, 0.f, 0.f, 1.f));
    // Nine frames of 0.02 s make 0.18 s, still inside the full-red hold; the 100 frames after that
    // add 2 s, enough for green to climb from 0 back to about 1.
    Step(9, kDt);
    EXPECT_EQ(target.CurrentColor(), engine::Vec4(1.f, 0.f, 0.f, 1.f));
    Step(100, kDt);
    EXPECT_NEAR(target.CurrentColor().y, 1.f, 1e-2f);
}

}  // namespace
