/*
 * Tests the top-down ambient occlusion bake, both as drawn pixels and as plain logic. The GL
 * fixture builds a small scene, lets the baker capture it through its own camera and then reads
 * back ground brightness from rendered frames, once per graphics API. The logic tests use the
 * simpler engine fixture and look at the published shader globals, the texture format choice and
 * the refusal to bake without a camera. Shader globals are shared state, so the logic tests that
 * read them reset them first.
 */
#include "game/rendering/WorldAOBaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using namespace engine::render;
using engine::render::test::ApiName;
using engine::render::test::RenderGL;

std::shared_ptr<Material> Lit(Vec4 color) {
    auto m = Material::Create("Korvanth/Lit");
    m->SetColor(color);
    return m;
}

// Flat ground under a sun straight above (no light on walls, none lost to angles), a 3 m box off-centre at
// (4, 1.5, 4), and a camera looking straight down on it all.
class WorldAOGL : public RenderGL {
protected:
    void SetUp() override {
        RenderGL::SetUp();
        // With no renderer there is nothing to draw on, so the scene is not built and the pointers
        // below stay null.
        if (!renderer) return;
        // The capture and blur materials further down are created by shader name, so their shaders
        // are registered first.
        RegisterWorldAOShaders();
        RenderSettings::ambientMode = AmbientMode::Flat;
        RenderSettings::ambientLight = Vec4(0.8f, 0.8f, 0.8f, 1.f);
        pipeline = std::make_shared<PipelineSettings>();
        pipeline->shadowDistance = 0.f;  // only the occlusion darkens anything
        QualitySettings::SetRenderPipeline(pipeline);
        GameObject& camGo = GameObject::Create("Camera");
        camGo.tag = "MainCamera";
        camGo.transform().SetPosition(Vec3(0.f, 30.f, 0.f));
        camGo.transform().SetRotation(engine::math::Euler(90.f, 0.f, 0.f));
        camera = &camGo.AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10.f;
        camera->clearFlags = CameraClearFlags::SolidColor;
        ground = &Model::CreatePrimitive(PrimitiveType::Plane, "Ground", nullptr, Lit(Vec4(1.f)));
        ground->transform().SetLocalScale(Vec3(3.f, 1.f, 3.f));
        box = &Model::CreatePrimitive(PrimitiveType::Box, "Box", nullptr, Lit(Vec4(1.f)));
        box->transform().SetPosition(Vec3(4.f, 1.5f, 4.f));
        box->transform().SetLocalScale(Vec3(3.f));
        GameObject& bakeGo = GameObject::Create("Bake camera");
        bakeCamera = &bakeGo.AddComponent<Camera>();
        // Disabled so that it does not draw as a second view of the frame; the baker reaches it
        // through its pointer.
        bakeCamera->SetEnabled(false);
        GameObject& bakerGo = GameObject::Create("Baker");
        baker = &bakerGo.AddComponent<WorldAOBaker>();
        baker->bakeCamera = bakeCamera;
        baker->depthCaptureMaterial = Material::Create("Korvanth/WorldAOCapture");
        baker->blurMaterial = Material::Create("Hidden/WorldAOBlur");
        baker->worldCenter = Vec3(0.f);
        baker->orthoSize = 16.f;
        baker->captureHeight = 10.f;
        baker->captureDepth = 20.f;
        baker->textureResolution = AOResolution::Res128;
        baker->aoBias = 0.2f;
        baker->aoRadius = 1.f;
        baker->blurPasses = 4;
        baker->aoStrength = 0.8f;
        baker->aoNormalOffset = 0.f;
    }
    // Returns the red value, 0 to 255, of the pixel showing this spot. White surfaces under grey
    // ambient light make one channel enough. The camera is orthographic and looks straight down,
    // so height does not shift the pixel: asking for (4, 4) reads the top of the box, not the
    // ground beneath it.
    int GroundAt(float x, float z) {
        const Vec3 s = camera->WorldToScreenPoint(Vec3(x, 0.f, z));
        return Pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)))[0];
    }
    // Plain pointers to scene objects that the fixture does not own or delete.
    Camera* camera = nullptr;
    Camera* bakeCamera = nullptr;
    GameObject* ground = nullptr;
    GameObject* box = nullptr;
    WorldAOBaker* baker = nullptr;
    std::shared_ptr<PipelineSettings> pipeline;
};

TEST_P(WorldAOGL, TheGroundDarkensAtTheFootOfTheBoxAndNowhereElse) {
    baker->BakeAO();
    // The ground and the box; both are captured because nothing is excluded yet.
    EXPECT_EQ(baker->lastCapturedCount(), 2);
    ASSERT_TRUE(baker->bakedAOTexture);
    EXPECT_EQ(baker->bakedAOTexture->width(), 128);
    // The first frame already reads the bake everywhere: the box's top (drawn first, nearest the camera, its
    // white texture made on the way) is as open as it is a frame later.
    renderer->RenderFrame();
    const int firstTop = GroundAt(4.f, 4.f);
    renderer->RenderFrame();
    EXPECT_NEAR(firstTop, GroundAt(4.f, 4.f), 4);
    // The comparison above would also pass if both frames were equally dark, so the brightness
    // itself is checked too.
    EXPECT_GT(firstTop, 150);
    // The box is 3 m wide around z = 4 and ends at 5.5, so this point lies 0.3 m outside its wall,
    // well within the 1 m occlusion radius.
    const int foot = GroundAt(4.f, 5.8f);        // just beside the box
    const int mirrored = GroundAt(-4.f, -5.8f);  // the same spot turned round the centre: open ground
    const int open = GroundAt(-6.f, 6.f);
    EXPECT_LT(foot, open - 15) << "foot " << foot << ", open " << open;
    // If the baked map were sampled turned by half a turn, the dark patch would appear here
    // instead.
    EXPECT_NEAR(mirrored, open, 6);

    // Left out of the bake, the box shades nothing.
    baker->excludeObjects = {box};
    baker->BakeAO();
    EXPECT_EQ(baker->lastCapturedCount(), 1);
    renderer->RenderFrame();
    renderer->RenderFrame();
    // Compared with the open ground of the first bake, so a scene that had become darker as a
    // whole would fail as well.
    EXPECT_NEAR(GroundAt(4.f, 5.8f), open, 6);
}

TEST_P(WorldAOGL, EachBakeReplacesTheResultAndALostTextureIsBakedAgain) {
    baker->BakeAO();
    // Holding a reference keeps the old texture object alive after the baker lets go of it, so it
    // can still be asked whether its resources were released.
    const auto first = baker->bakedAOTexture;
    baker->BakeAO();
    EXPECT_NE(baker->bakedAOTexture, first);
    EXPECT_FALSE(first->IsCreated());  // released once the new one was published
    // The global must move on to the new texture, or shaders would go on sampling the released
    // one.
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalTopDownAO").renderTexture, baker->bakedAOTexture);
    baker->bakedAOTexture->Release();  // a device that lost its resources
    // One frame must be enough for the baker to notice the loss and bake again without being
    // asked.
    engine::FrameLoop::Tick(1.0 / 60.0);
    ASSERT_TRUE(baker->bakedAOTexture);
    EXPECT_TRUE(baker->bakedAOTexture->IsCreated());
}

INSTANTIATE_TEST_SUITE_P(Contexts, WorldAOGL,
                         ::testing::Values(ContextApi::OpenGL33Core, ContextApi::OpenGLES30), ApiName);

// For behaviour that can be checked without reading back pixels.
class WorldAOBakerLogic : public testing_support::EngineTest {};

TEST_F(WorldAOBakerLogic, PublishedParametersFollowTheSettings) {
    Shader::ResetGlobals();
    GameObject& go = GameObject::Create("Baker");
    auto& baker = go.AddComponent<WorldAOBaker>();
    baker.ApplyAOTweaks();
    // x and y are reciprocals of world sizes, 1/512 for the covered extent and 1/4 for the radius,
    // which lets a shader multiply instead of divide.
    const Vec4 p = Shader::GetGlobalVector("_TopDownAOParams");
    EXPECT_FLOAT_EQ(p.x, 1.f / 512.f);
    EXPECT_FLOAT_EQ(p.y, 0.25f);
    EXPECT_FLOAT_EQ(p.z, 400.f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_TopDownAOStrength"), 0.7f);
    // Zero sizes would make the reciprocals infinite. They are held at 1000, which is 1/0.001, so
    // the shader gets finite numbers.
    baker.orthoSize = 0.f;
    baker.aoRadius = 0.f;
    baker.debugAO = true;
    baker.ApplyAOTweaks();
    EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_TopDownAOParams").x, 1000.f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalVector("_TopDownAOParams").y, 1000.f);
    EXPECT_TRUE(Shader::IsKeywordEnabled("_DEBUG_WORLD_AO"));
    Shader::ResetGlobals();
}

TEST_F(WorldAOBakerLogic, WithoutR8TheBakeFallsBackToARGB32AndSaysSoOnce) {
    EXPECT_EQ(WorldAOBaker::ResolveAOTextureFormat(true), RenderTextureFormat::R8);
    // The flag is static and must still be false here: a supported format does not set it, and
    // neither may an earlier test have left it set.
    EXPECT_FALSE(WorldAOBaker::warnedUnsupportedR8);
    EXPECT_EQ(WorldAOBaker::ResolveAOTextureFormat(false), RenderTextureFormat::ARGB32);
    EXPECT_TRUE(WorldAOBaker::warnedUnsupportedR8);
    EXPECT_TRUE(log.Contains("R8 render texture is not supported on this device. Falling back to ARGB32."));
    log.Clear();
    // The second fallback returns the same format but stays quiet, because the flag was set by the
    // first one.
    EXPECT_EQ(WorldAOBaker::ResolveAOTextureFormat(false), RenderTextureFormat::ARGB32);
    EXPECT_FALSE(log.Contains("Falling back"));
}

TEST_F(WorldAOBakerLogic, AMissingReferenceStopsTheBakeWithNothingPublished) {
    Shader::ResetGlobals();
    GameObject& go = GameObject::Create("Baker");
    auto& baker = go.AddComponent<WorldAOBaker>();
    // The baker is fresh from AddComponent, with no references assigned. The bake must give up
    // before creating or publishing a texture, so both the field and the global stay empty.
    baker.BakeAO();  // no camera
    EXPECT_TRUE(log.Contains("[WorldAO] bakeCamera не призначена!"));
    EXPECT_FALSE(baker.bakedAOTexture);
    EXPECT_FALSE(Shader::GetGlobalTexture("_GlobalTopDownAO"));
}

}  // namespace
}  // namespace game
