#include <gtest/gtest.h>

#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/rendering/PostEffects.h"
#include "game/rendering/QualityLevels.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;
using engine::Vec4;
using namespace engine::render;
using engine::render::test::ApiName;
using engine::render::test::RenderGL;

TEST(BloomNumbers, ThresholdVectorAndTextureSizes) {
    const Vec4 t = BloomThresholdVector(0.75f, 0.5f);
    EXPECT_FLOAT_EQ(t.x, 0.75f);
    EXPECT_FLOAT_EQ(t.y, 0.375f);
    EXPECT_FLOAT_EQ(t.z, 0.75f);
    EXPECT_NEAR(t.w, 0.66649f, 1e-4f);
    EXPECT_NEAR(BloomThresholdVector(0.75f, 0.f).w, 2500.f, 1e-2f);
    struct Case {
        int side, downsample, want;
    };
    for (const Case c : {Case{1920, 2, 480}, Case{1080, 2, 270}, Case{1920, 4, 120}, Case{1080, 4, 67},
                         Case{3, 2, 1}, Case{1, 4, 1}, Case{0, 2, 1}}) {
        EXPECT_EQ(BloomTextureSide(c.side, c.downsample), c.want) << c.side << " >> " << c.downsample;
    }
}

TEST(QualityLevelsTest, NamesAndIndicesFindTheirLevelAndPipelinesSwitchTheLook) {
    QualitySettings::Reset();
    InstallQualityLevels();
    ASSERT_EQ(QualitySettings::levelCount(), 6);
    EXPECT_EQ(FindQualityLevel("ultra"), 5);
    EXPECT_EQ(FindQualityLevel("Very Low"), 0);
    EXPECT_EQ(FindQualityLevel("3"), 3);
    EXPECT_FALSE(FindQualityLevel("6"));
    EXPECT_FALSE(FindQualityLevel("Extreme"));
    EXPECT_FALSE(FindQualityLevel(""));
    EXPECT_FALSE(FindQualityLevel("99999999999"));
    QualitySettings::SetQualityLevel(0);
    EXPECT_FALSE(GraphicsSettings::ActivePipeline()->postProcessing);
    EXPECT_EQ(GraphicsSettings::ActivePipeline()->shadowDistance, 0.f);
    QualitySettings::SetQualityLevel(5);
    EXPECT_TRUE(GraphicsSettings::ActivePipeline()->postProcessing);
    EXPECT_GT(GraphicsSettings::ActivePipeline()->shadowDistance, 0.f);
    QualitySettings::Reset();
}

TEST(VignetteShape, CornersDarkenAlikeAtSixteenAndTwentyByNine) {
    const VignetteSettings v;  // the defaults the game uses
    struct Aspect {
        float aspect, corner, edge, top;
    };
    std::vector<Aspect> seen;
    for (const float aspect : {1280.f / 720.f, 2400.f / 1080.f}) {
        // Edge columns and rows are read half a pixel in, as a screenshot's would be.
        seen.push_back({aspect, VignetteFactor(v, aspect, {0.5f / 1280, 0.5f / 720}),
                        VignetteFactor(v, aspect, {0.5f / 1280, 0.5f}),
                        VignetteFactor(v, aspect, {0.5f, 0.5f / 720})});
        EXPECT_FLOAT_EQ(VignetteFactor(v, aspect, {0.5f, 0.5f}), 1.f);
    }
    const Aspect& wide = seen[1];
    const Aspect& tv = seen[0];
    EXPECT_NEAR(wide.corner, tv.corner, 0.02f) << "the corners keep their darkness on a wider phone";
    EXPECT_GT(tv.corner, 0.15f) << "a corner is darkened, not blacked out";
    EXPECT_LT(tv.corner, 0.75f);
    EXPECT_NEAR(wide.edge, tv.edge, 0.15f * tv.edge) << "the side columns lose no more than a little";
    EXPECT_GT(wide.edge, 0.5f);
    EXPECT_GT(wide.top, 0.8f);
    EXPECT_LT(wide.corner, wide.edge);
    // A square view is the reference shape.
    EXPECT_NEAR(VignetteFactor(v, 1.f, {0.f, 0.f}), tv.corner, 0.02f);
}

std::shared_ptr<Material> Unlit(Vec4 color) {
    auto m = Material::Create("Korvanth/Unlit");
    m->SetColor(color);
    return m;
}

// A grey wall filling a 64x64 view, with a white 8x8 square in its middle.
class PostEffectsGL : public RenderGL {
protected:
    void SetUp() override {
        RenderGL::SetUp();
        if (!renderer) return;
        GameObject& go = GameObject::Create("Camera");
        go.tag = "MainCamera";
        camera = &go.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Vec4(0.3f, 0.3f, 0.3f, 1.f);
        camera->orthographic = true;
        camera->orthographicSize = 32.f;
        GameObject& dot = Model::CreatePrimitive(PrimitiveType::Quad, "Dot", nullptr, Unlit(Vec4(1.f)));
        dot.transform().SetPosition(Vec3(0.f, 0.f, 5.f));
        dot.transform().SetLocalScale(Vec3(8.f));
        pipeline = std::make_shared<PipelineSettings>();
        pipeline->shadowDistance = 0.f;
        bloom = std::make_shared<MobileBloomFeature>();
        post = std::make_shared<PostFxFeature>();
        QualitySettings::SetRenderPipeline(pipeline);
    }
    void Use(std::vector<std::shared_ptr<RendererFeature>> features) {
        pipeline->rendererFeatures = std::move(features);
        // A new list is a new pipeline for the renderer: it re-creates the features.
        auto fresh = std::make_shared<PipelineSettings>(*pipeline);
        pipeline = fresh;
        QualitySettings::SetRenderPipeline(pipeline);
    }
    Camera* camera = nullptr;
    std::shared_ptr<PipelineSettings> pipeline;
    std::shared_ptr<MobileBloomFeature> bloom;
    std::shared_ptr<PostFxFeature> post;
};

TEST_P(PostEffectsGL, BloomSpreadsABrightSquareOntoItsSurroundings) {
    renderer->RenderFrame();
    const int plain = Pixel(32, 40)[0];  // 4 px above the square's top edge
    EXPECT_NEAR(plain, 77, 4);
    // Targets are 8 bits here, so white is as bright as it gets: a lower threshold and a stronger blend.
    bloom->settings.threshold = 0.5f;
    bloom->settings.intensity = 2.f;
    Use({bloom});
    renderer->RenderFrame();
    ASSERT_TRUE(bloom->pass());
    EXPECT_EQ(bloom->pass()->lastWidth(), 16);  // a quarter of 64
    EXPECT_GT(Pixel(32, 40)[0], plain + 8);
    EXPECT_NEAR(Pixel(2, 2)[0], plain, 3);  // far corners keep their colour

    pipeline->postProcessing = false;  // the lowest levels
    renderer->RenderFrame();
    EXPECT_NEAR(Pixel(32, 40)[0], plain, 3);
}

TEST_P(PostEffectsGL, DebugViewsShowTheMaskAndTheBloomAlone) {
    bloom->settings.threshold = 0.5f;
    bloom->settings.softKnee = 0.2f;  // the knee starts at 0.4, above the grey
    bloom->settings.debugMode = MobileBloomFeature::DebugMode::BrightnessMask;
    Use({bloom});
    renderer->RenderFrame();
    EXPECT_GT(Pixel(32, 32)[0], 200);
    EXPECT_LT(Pixel(2, 2)[0], 10);  // the grey is below the threshold
    bloom->settings.debugMode = MobileBloomFeature::DebugMode::BloomOnly;
    renderer->RenderFrame();
    EXPECT_LT(Pixel(2, 2)[0], 10);
    EXPECT_GT(Pixel(32, 32)[0], 10);
}

TEST_P(PostEffectsGL, VignetteDarkensTheCornersAndLeavesTheCentre) {
    post->settings.chromaticAberration.enabled = false;
    Use({post});
    renderer->RenderFrame();
    ASSERT_TRUE(post->pass());
    EXPECT_FALSE(post->pass()->material()->IsKeywordEnabled(PostFxPass::KW_CA));
    EXPECT_TRUE(post->pass()->material()->IsKeywordEnabled(PostFxPass::KW_VIGNETTE));
    EXPECT_NEAR(Pixel(20, 32)[0], 77, 8);
    EXPECT_LT(Pixel(1, 1)[0], 40);
    EXPECT_LT(Pixel(62, 62)[0], 40);
    // The colour's own alpha gives way to the opacity.
    post->settings.vignette.color = Vec4(0.f, 0.f, 0.f, 0.2f);
    post->settings.vignette.opacity = 0.8f;
    renderer->RenderFrame();
    EXPECT_FLOAT_EQ(post->pass()->material()->GetColor("_VignetteColor").w, 0.8f);
    // The falloff follows its settings from one frame to the next.
    post->settings.vignette.color = Vec4(0.f, 0.f, 0.f, 1.f);
    post->settings.vignette.opacity = 1.f;
    post->settings.vignette.intensity = 0.2f;
    renderer->RenderFrame();
    EXPECT_NEAR(Pixel(1, 1)[0], 77.f * VignetteFactor(post->settings.vignette, 1.f, {1.5f / 64, 1.5f / 64}),
                4);
    EXPECT_GT(Pixel(1, 1)[0], 60);
    post->settings.vignette.intensity = 0.9f;
    renderer->RenderFrame();
    EXPECT_LT(Pixel(1, 1)[0], 40);

    post->settings.vignette.enabled = false;  // both off: the pass is not even enqueued
    renderer->RenderFrame();
    EXPECT_NEAR(Pixel(1, 1)[0], 77, 3);
}

TEST_P(PostEffectsGL, ChromaticAberrationSplitsRedAndBlueAtAnEdge) {
    post->settings.vignette.enabled = false;
    post->settings.chromaticAberration.intensity = 0.1f;
    camera->orthographicSize = 4.5f;  // the white square's edges sit near the view's sides
    Use({post});
    renderer->RenderFrame();
    bool split = false;
    for (int x = 40; x < 64 && !split; ++x) {
        const auto p = Pixel(x, 32);
        split = std::abs(p[0] - p[2]) > 40;
    }
    EXPECT_TRUE(split);
}

TEST_P(PostEffectsGL, LinkedTheBloomAndPostChainDrawAsTheWindowsLastCopy) {
    bloom->settings.threshold = 0.5f;
    bloom->settings.intensity = 2.f;
    post->settings.chromaticAberration.enabled = false;
    Use({bloom, post});
    renderer->RenderFrame();
    const int apartGlow = Pixel(32, 40)[0], apartCorner = Pixel(1, 1)[0];
    const int apartCalls = renderer->lastFrameStats().drawCalls;
    // As the quality levels link them: the glow is added in the chain's pass, drawn onto the window.
    bloom->postChain = post;
    post->bloom = bloom;
    Use({bloom, post});
    renderer->RenderFrame();
    EXPECT_TRUE(post->pass()->material()->IsKeywordEnabled(PostFxPass::KW_BLOOM));
    EXPECT_NEAR(Pixel(32, 40)[0], apartGlow, 6) << "the same glow";
    EXPECT_GT(Pixel(32, 40)[0], 77 + 8);
    EXPECT_NEAR(Pixel(1, 1)[0], apartCorner, 6) << "the same vignette";
    EXPECT_LT(Pixel(1, 1)[0], 40);
    EXPECT_GT(Pixel(32, 32)[0], 200);
    EXPECT_LT(renderer->lastFrameStats().drawCalls, apartCalls)
        << "no combine, no copy into a temporary and back";

    // The chain off (both effects disabled): the bloom combines by itself again.
    post->settings.vignette.enabled = false;
    renderer->RenderFrame();
    EXPECT_GT(Pixel(32, 40)[0], 77 + 8);
    EXPECT_NEAR(Pixel(1, 1)[0], 77, 3);
}

TEST_P(PostEffectsGL, ATargetResizedBetweenFramesGetsPassesAtItsNewSize) {
    Use({bloom, post});
    renderer->RenderFrame();
    EXPECT_EQ(bloom->pass()->lastWidth(), 16);
    // The window shrinks: the camera's target and every pass follow within the frame.
    camera->rect = Vec4(0.f, 0.f, 0.5f, 0.25f);
    renderer->RenderFrame();
    EXPECT_EQ(bloom->pass()->lastWidth(), 8);
    EXPECT_EQ(bloom->pass()->lastHeight(), 4);
    // A rectangle of no size still renders (one pixel), without a warning about missing textures.
    camera->rect = Vec4(0.f, 0.f, 0.f, 0.f);
    renderer->RenderFrame();
    EXPECT_EQ(bloom->pass()->lastWidth(), 1);
    camera->rect = Vec4(0.f, 0.f, 1.f, 1.f);
    renderer->RenderFrame();
    EXPECT_EQ(bloom->pass()->lastWidth(), 16);
    EXPECT_GT(Pixel(32, 32)[0], 200);
}

// Both ways a level smooths: multisampling where the device offers it cheaply, else the post pass, inside the
// chain's composite or on its own. Either way the flat inside of a shape keeps its colour.
TEST_P(PostEffectsGL, EdgesAreSmoothedByMultisamplingOrThePostPassWithTheChainOnOrOff) {
#ifdef KORVANTH_EMULATED_GL
    GTEST_SKIP() << "the emulated arm64 software rasteriser crashes drawing multisampled targets";
#endif
    // A square turned 30 degrees, large in view: long stair-stepped edges.
    engine::FindFirst<engine::render::MeshRenderer>()->transform().SetRotation(
        engine::math::Euler(0.f, 0.f, 30.f));
    engine::FindFirst<engine::render::MeshRenderer>()->transform().SetLocalScale(Vec3(30.f));
    auto midTones = [&] {
        const auto px = renderer->ReadPixels(0, 0, kSize, kSize);
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) n += px[i] > 90 && px[i] < 240;
        return n;
    };
    auto fxaa = std::make_shared<FxaaFeature>();
    fxaa->postChain = post;
    post->settings.chromaticAberration.enabled = false;
    post->settings.vignette.intensity = 0.f;  // the vignette on but drawing nothing, so the chain runs
    Use({post, fxaa});
    for (const bool allowSoftware : {false, true}) {
        SCOPED_TRACE(allowSoftware ? "multisampling allowed on a software rasteriser"
                                   : "as the device offers");
        RenderTexture::AllowMultisampleOnSoftwareRasteriser(allowSoftware);
        pipeline->msaaSamples = 1;
        pipeline->postProcessing = true;
        renderer->RenderFrame();
        const int hard = midTones();
        pipeline->msaaSamples = 4;
        renderer->RenderFrame();
        // Where the device multisamples the camera's target, the post pass leaves the edges to it.
        EXPECT_EQ(post->pass()->material()->IsKeywordEnabled(PostFxPass::KW_FXAA),
                  !RenderTexture::SupportsMultisample());
        const int chained = midTones();
        EXPECT_GT(chained, hard + 20) << "hard " << hard << ", smoothed " << chained;
        ExpectNear(Pixel(32, 32), {255, 255, 255}, 2);  // inside the square
        ExpectNear(Pixel(1, 1), {77, 77, 77}, 3);       // the wall in the corner
        pipeline->postProcessing = false;  // the chain is off: the smoothing pass runs on its own
        renderer->RenderFrame();
        EXPECT_GT(midTones(), hard + 20);
        ExpectNear(Pixel(32, 32), {255, 255, 255}, 2);
        pipeline->msaaSamples = 1;
        renderer->RenderFrame();
        EXPECT_NEAR(midTones(), hard, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, PostEffectsGL,
                         ::testing::Values(ContextApi::OpenGL33Core, ContextApi::OpenGLES30), ApiName);

}  // namespace
}  // namespace game
