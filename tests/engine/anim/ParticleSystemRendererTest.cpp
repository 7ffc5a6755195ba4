/*
 * Checks the particle renderer from two sides: the mesh it prepares for a camera, and the pixels
 * that real offscreen frames leave behind. Both tests build the same burst and camera and then
 * tick the frame loop, because the burst fires while a frame runs. The drawing test also installs
 * a renderer before it makes the scene, and takes the two down in the opposite order.
 */
#include "engine/anim/ParticleSystemRenderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

class ParticleSystemRendererTest : public ::testing::Test {
protected:
    void TearDown() override { FrameLoop::Shutdown(); }

    // A burst of 12 still particles at the origin, additive, large enough to cover the screen's centre.
    static ParticleSystem& MakeBurst() {
        GameObject& go = GameObject::Create("Burst");
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.useAutoRandomSeed = false;
        // With the rate at zero, the burst at time 0 is the sole source, so the count after one
        // frame is exactly 12.
        ps.emission.rateOverTime = 0.f;
        ps.emission.bursts.push_back({0.f, 12, 12, 1, 0.01f, 1.f});
        ps.main.startSpeed = 0.f;
        ps.main.startSize = 3.f;
        // Ten seconds far outlasts the one or two frames of 1/60 s run here, so no particle
        // expires before the checks.
        ps.main.startLifetime = 10.f;
        ps.main.startColor = ColorRange(Vec4(1.f, 0.5f, 0.f, 1.f));
        ps.shape.shapeType = ParticleShapeType::Sphere;
        ps.shape.radius = 0.2f;
        return ps;
    }

    static render::Camera& MakeCamera() {
        GameObject& go = GameObject::Create("MainCamera");
        go.tag = "MainCamera";
        go.transform().SetPosition(Vec3(0.f, 0.f, -6.f));  // looking along +Z at the origin
        auto& cam = go.AddComponent<render::Camera>();
        cam.clearFlags = render::CameraClearFlags::SolidColor;
        cam.backgroundColor = Vec4(0.f, 0.f, 0.f, 1.f);
        return cam;
    }
};

TEST_F(ParticleSystemRendererTest, SystemGetsARendererWhoseMeshHoldsOneQuadPerParticle) {
    ParticleSystem& ps = MakeBurst();
    render::Camera& cam = MakeCamera();
    FrameLoop::Tick(1.0 / 60);
    auto* r = ps.GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(ps.particleCount(), 12);
    render::Mesh* mesh = r->PrepareMesh(cam);
    ASSERT_NE(mesh, nullptr);
    // Twelve quads take 12 x 4 = 48 vertices and 12 x 6 = 72 indices; index 6 opens the second
    // quad and so points at vertex 4.
    EXPECT_EQ(mesh->vertices.size(), 48u);
    EXPECT_EQ(mesh->colors.size(), 48u);
    EXPECT_EQ(mesh->indices.size(), 72u);
    EXPECT_EQ(mesh->indices[6], 4u);
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sharedMaterial()->blendMode, render::BlendMode::Additive);
    EXPECT_TRUE(r->bounds().Contains(Vec3(0.f)));

    ps.renderer.blendMode = ParticleBlendMode::AlphaBlend;
    r->PrepareMesh(cam);
    EXPECT_EQ(r->sharedMaterial()->blendMode, render::BlendMode::Alpha);
    // A system without particles yields null, not an empty mesh, so callers have to test the
    // pointer.
    ps.Clear();
    EXPECT_EQ(r->PrepareMesh(cam), nullptr);
}

// The burst shows on a real frame: the centre of the screen lights up over the black background.
TEST_F(ParticleSystemRendererTest, BurstIsDrawnOnTheOffscreenContext) {
    auto context = render::GraphicsContext::Create(render::GraphicsContextOptions::Headless(64, 64));
    if (!context) GTEST_SKIP() << "no offscreen GL context here";
    auto renderer = std::make_unique<render::Renderer>(context.Value()->CreateDevice());
    renderer->Install();
    MakeBurst();
    MakeCamera();
    FrameLoop::Tick(1.0 / 60);
    FrameLoop::Tick(1.0 / 60);
    const std::vector<std::uint8_t> centre = renderer->ReadPixels(32, 32, 1, 1);
    const std::vector<std::uint8_t> corner = renderer->ReadPixels(0, 0, 1, 1);
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_GT(centre[0], 100);        // an orange glow
    EXPECT_GT(centre[0], centre[2]);  // red above blue
    EXPECT_LT(corner[0], 10);         // the background stays black
    // The scene goes while its renderer still exists, and the renderer before the context that
    // made its device.
    FrameLoop::Shutdown();
    renderer.reset();
}

}  // namespace
}  // namespace engine
