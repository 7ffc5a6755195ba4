#include <epoxy/gl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render::test {
namespace {

Camera& MakeCamera(Vec4 background = Vec4(0.f, 0.f, 0.f, 1.f)) {
    GameObject& go = GameObject::Create("Camera");
    go.tag = "MainCamera";
    Camera& cam = go.AddComponent<Camera>();
    // With a solid clear, a pixel that nothing covers reads back as the background, which lets a
    // test tell drawn from undrawn areas.
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = background;
    return cam;
}

std::shared_ptr<Material> Unlit(Vec4 color) {
    auto m = Material::Create("Korvanth/Unlit");
    m->SetColor(color);
    return m;
}

// A quad facing the camera at the origin, filling the view at distance z.
GameObject& Wall(float z, std::shared_ptr<Material> material, float size = 10.f) {
    // The default size of 10 covers the view at z = 3; tests that need some background around the
    // quad pass 1 or 1.2 instead.
    GameObject& q = Model::CreatePrimitive(PrimitiveType::Quad, "Wall", nullptr, std::move(material));
    q.transform().SetPosition(Vec3(0.f, 0.f, z));
    q.transform().SetLocalScale(Vec3(size));
    return q;
}

// Inverts colour in pass 1; pass 0 copies.
std::shared_ptr<Shader> InvertShader() {
    ShaderDesc d;
    d.name = "Test/Invert";
    // Callers choose a pass by its index, so the order of the two push_back calls matters:
    // swapping them would turn each copy into an inversion and the other way round.
    d.passes.push_back({"Copy",
                        "",
                        "uniform sampler2D _MainTex; in vec2 v_UV;\n"
                        "void main() { o_Color = texture(_MainTex, v_UV); }\n",
                        {},
                        {},
                        {},
                        {}});
    d.passes.push_back(
        {"Invert",
         "",
         "uniform sampler2D _MainTex; in vec2 v_UV;\n"
         "void main() { vec4 c = texture(_MainTex, v_UV); o_Color = vec4(1.0 - c.rgb, 1.0); }\n",
         {},
         {},
         {},
         {}});
    d.properties = {{"_MainTex", PropertyType::Texture, Vec4(1.f)}};
    return Shader::Create(std::move(d));
}

TEST_P(RenderGL, UnlitQuadShowsItsColourOverTheClearColour) {
    MakeCamera(Vec4(0.f, 0.f, 1.f, 1.f));
    Wall(3.f, Unlit(Vec4(1.f, 0.f, 0.f, 1.f)), 1.f);
    renderer->RenderFrame();
    ExpectNear(Pixel(32, 32), {255, 0, 0});
    ExpectNear(Pixel(1, 1), {0, 0, 255});  // outside the small quad
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1);
}

// The world shaders fetch their main texture only while the material has one; without it they draw the
// colour alone, as a white texture would.
TEST_P(RenderGL, WorldShadersTakeTheMainTextureWhileTheMaterialHasOne) {
    MakeCamera(Vec4(0.f, 0.f, 0.f, 1.f));
    RenderSettings::ambientMode = AmbientMode::Flat;
    // There is no light in this scene, so full white ambient is what makes the Lit shader bright
    // enough for the same thresholds as Unlit.
    RenderSettings::ambientLight = Vec4(1.f);
    const std::uint8_t blue[4] = {0, 0, 255, 255};
    auto tex = Texture::CreateRGBA8(1, 1, blue);
    for (const char* shader : {"Korvanth/Unlit", "Korvanth/Lit"}) {
        SCOPED_TRACE(shader);
        auto m = Material::Create(shader);
        m->SetFloat("_Opacity", 1.f);
        GameObject& wall = Wall(3.f, m);
        m->SetMainTexture(tex);
        // SetMainTexture itself switches the keyword, both on and off; the test never touches it
        // directly. A keyword left on after the texture is cleared would keep the shader variant
        // that samples a texture.
        EXPECT_TRUE(m->IsKeywordEnabled("_MAINTEX_ON"));
        renderer->RenderFrame();
        const auto textured = Pixel(32, 32);
        EXPECT_LT(textured[0], 40);
        EXPECT_GT(textured[2], 150);
        m->SetMainTexture(nullptr);
        EXPECT_FALSE(m->IsKeywordEnabled("_MAINTEX_ON"));
        renderer->RenderFrame();
        const auto plain = Pixel(32, 32);
        EXPECT_GT(plain[0], 150);
        EXPECT_GT(plain[1], 150);
        // The next round puts its wall at the same depth, so this one has to go first or the two
        // would overlap and the pixel could come from the wrong shader.
        DestroyImmediate(&wall);
    }
}

// Models carry their paints in their vertex colours under a white material; a material whose vertex-colour
// weight is 0 (the burned look laid over a whole model) shows its own colour alone.
TEST_P(RenderGL, LitVertexColoursTintTheAlbedoUnlessTheMaterialTurnsThemOff) {
    MakeCamera(Vec4(0.f, 0.f, 0.f, 1.f));
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Vec4(1.f);
    auto m = Material::Create("Korvanth/Lit");
    m->SetKeyword("_FOG_OFF", true);
    GameObject& wall = Wall(3.f, m);
    MeshFilter* filter = wall.GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    auto painted = std::make_shared<Mesh>();
    painted->vertices = filter->mesh->vertices;
    painted->normals = filter->mesh->normals;
    painted->uv = filter->mesh->uv;
    painted->indices = filter->mesh->indices;
    painted->colors.assign(painted->vertices.size(), Vec4(1.f, 0.f, 0.f, 1.f));
    painted->MarkChanged();
    filter->mesh = painted;

    renderer->RenderFrame();
    ExpectNear(Pixel(32, 32), {255, 0, 0});  // white material, red vertices
    m->SetColor(Vec4(0.f, 1.f, 1.f, 1.f));
    renderer->RenderFrame();
    ExpectNear(Pixel(32, 32), {0, 0, 0});  // the product: nothing of red in cyan
    m->SetFloat("_VertexColor", 0.f);
    renderer->RenderFrame();
    ExpectNear(Pixel(32, 32), {0, 255, 255});
}

TEST_P(RenderGL, LitSphereIsBrighterOnTheSideFacingTheLight) {
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    // Ambient of 0.05 is about 13 on the 0 to 255 scale, well below the limit of 40 used for the
    // unlit side, yet not zero.
    RenderSettings::ambientLight = Vec4(0.05f, 0.05f, 0.05f, 1.f);
    GameObject& sun = GameObject::Create("Sun");
    Light& light = sun.AddComponent<Light>();
    light.useColorTemperature = false;
    sun.transform().SetRotation(
        math::LookRotation(Vec3(1.f, 0.f, 0.f)));  // light travels +X: lights the -X side
    GameObject& ball = Model::CreatePrimitive(PrimitiveType::Sphere);
    ball.transform().SetPosition(Vec3(0.f, 0.f, 3.f));
    ball.transform().SetLocalScale(Vec3(2.f));
    renderer->RenderFrame();
    // The ball is centred on column 32, so columns 16 and 48 lie equally far to its left and
    // right. The left one shows the -X side, which the light hits.
    const auto left = Pixel(16, 32), right = Pixel(48, 32);
    EXPECT_GT(left[0], 150);
    EXPECT_LT(right[0], 40);  // ambient only
    EXPECT_GT(left[0], right[0] + 100);

    light.intensity = 0.f;  // the light's own switch reaches the shader the next frame
    renderer->RenderFrame();
    EXPECT_LT(Pixel(16, 32)[0], 40);
}

// A plain TEST, since the answer depends on the string alone and needs no context. The llvmpipe
// case carries version text after the driver's name, and the Mali and Adreno strings stand for
// real GPUs that must not be taken for software.
TEST(SoftwareRasteriser, KnownByItsRendererString) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                         Case{"Software Rasterizer swrast", true}, Case{"Mali-G78", false},
                         Case{"Adreno (TM) 650", false}, Case{"", false}}) {
        EXPECT_EQ(IsSoftwareRasteriserName(c.renderer), c.software) << c.renderer;
    }
}

// A level that asks for samples gets a multisampled camera target resolved before anything reads it: a
// tilted white quad's edge comes out in between tones, where one sample a pixel leaves only black and white.
// A smaller view afterwards gets a target of its own size. A software rasteriser keeps one sample a pixel
// (its levels smooth in the post pass) unless allowed.
TEST_P(RenderGL, MultisamplingSmoothsAnEdgeAndFollowsTheViewSize) {
    // Must be read before the override below: SetUp has set the allowance to false, so at this
    // point a software rasteriser has to report no multisampling whatever its sample limit is.
    const bool software = GraphicsDevice::Current()->IsSoftwareRasteriser();
    EXPECT_EQ(RenderTexture::SupportsMultisample(),
              GraphicsDevice::Current()->MaxMultisampleSamples() > 1 && !software);
    RenderTexture::AllowMultisampleOnSoftwareRasteriser(true);
    if (!RenderTexture::SupportsMultisample()) GTEST_SKIP() << "no multisampling on this device";
#ifdef KORVANTH_EMULATED_GL
    GTEST_SKIP() << "the emulated arm64 software rasteriser crashes drawing multisampled targets";
#endif
    Camera& cam = MakeCamera();
    GameObject& quad = Wall(3.f, Unlit(Vec4(1.f)), 1.2f);
    // The tilt makes the edges cross pixels at many different offsets. An upright quad's edges
    // could fall right on pixel borders and give no mid tones even with four samples.
    quad.transform().SetRotation(math::Euler(0.f, 0.f, 25.f));
    auto pipeline = std::make_shared<PipelineSettings>();
    pipeline->shadowDistance = 0.f;
    QualitySettings::SetRenderPipeline(pipeline);
    auto midTones = [&](int w, int h) {
        const auto px = renderer->ReadPixels(0, 0, w, h);
        int n = 0;
        // Looks at red only, which is enough for white on black. With 4 samples an edge pixel
        // covered by 1, 2 or 3 of them averages to about 64, 128 or 191, all inside the range,
        // while untouched pixels at 0 or 255 are left out.
        for (std::size_t i = 0; i < px.size(); i += 4) n += px[i] > 40 && px[i] < 215;
        return n;
    };
    renderer->RenderFrame();
    EXPECT_EQ(midTones(kSize, kSize), 0);
    // The quality settings share this object, so changing the field is enough and the next frame
    // draws with the new sample count.
    pipeline->msaaSamples = 4;
    renderer->RenderFrame();
    const int smoothed = midTones(kSize, kSize);
    EXPECT_GT(smoothed, 40);
    ExpectNear(Pixel(32, 32), {255, 255, 255}, 2);  // inside: the resolve keeps the colour
    ExpectNear(Pixel(1, 1), {0, 0, 0}, 2);
    // Half the window: the camera's target follows and the edge is still smoothed.
    cam.rect = Vec4(0.f, 0.f, 0.5f, 0.5f);
    // The camera now fills only the lower-left 32x32 pixels, so the count reads just that area and
    // (16, 16) is its middle. The quad's outline is half as long there, hence the lower limit of
    // 10.
    renderer->RenderFrame();
    EXPECT_GT(midTones(kSize / 2, kSize / 2), 10);
    EXPECT_GT(Pixel(16, 16)[0], 200);
    // Going back to one sample and the full window must bring the hard edge back, which shows that
    // no multisampled target is kept from the earlier frames.
    pipeline->msaaSamples = 1;
    cam.rect = Vec4(0.f, 0.f, 1.f, 1.f);
    renderer->RenderFrame();
    EXPECT_EQ(midTones(kSize, kSize), 0);
    if (software) {
        // Not allowed, the same level draws one sample a pixel: the edge stays hard.
        RenderTexture::AllowMultisampleOnSoftwareRasteriser(false);
        pipeline->msaaSamples = 4;
        renderer->RenderFrame();
        EXPECT_EQ(midTones(kSize, kSize), 0);
    }
}

TEST_P(RenderGL, LinearFogHidesFarGeometryAndSparesNearGeometry) {
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Vec4(1.f);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Vec4(0.f, 1.f, 0.f, 1.f);
    // Linear fog grows with (distance - 5) / (10 - 5), clamped to 0..1. At 2 m that is -0.6, so 0
    // and pure red; at 20 m it is 3, so 1 and pure fog colour.
    RenderSettings::fogStartDistance = 5.f;
    RenderSettings::fogEndDistance = 10.f;
    auto lit = Material::Create("Korvanth/Lit");
    lit->SetColor(Vec4(1.f, 0.f, 0.f, 1.f));
    GameObject& near = Model::CreatePrimitive(PrimitiveType::Quad, "Near", nullptr, lit);
    near.transform().SetPosition(Vec3(-0.6f, 0.f, 2.f));
    GameObject& far = Model::CreatePrimitive(PrimitiveType::Quad, "Far", nullptr, lit);
    // Seen from the origin, the near quad spans x/z from -0.55 to -0.05 and this one from -0.1 to
    // 0.4, so they sit on opposite sides of the centre and can be read at columns 20 and 48.
    far.transform().SetPosition(Vec3(3.f, 0.f, 20.f));
    far.transform().SetLocalScale(Vec3(10.f));
    renderer->RenderFrame();
    ExpectNear(Pixel(20, 32), {255, 0, 0}, 10);  // 2 m: before the fog starts
    ExpectNear(Pixel(48, 32), {0, 255, 0}, 10);  // 20 m: past its end
}

TEST_P(RenderGL, CameraRendersIntoATextureWhichBlitsToTheWindow) {
    Camera& cam = MakeCamera();
    auto rt = std::make_shared<RenderTexture>(32, 32, 24);
    cam.targetTexture = rt;
    Wall(3.f, Unlit(Vec4(0.f, 1.f, 0.f, 1.f)));
    renderer->RenderFrame();
    const auto px = renderer->ReadPixels(*rt, 16, 16, 1, 1);
    EXPECT_NEAR(px[1], 255, 4);
    EXPECT_LT(Pixel(32, 32)[1], 10);  // the window saw nothing of it

    auto invert = std::make_shared<Material>(InvertShader());
    // A null destination means the window. Pass 1 turns the green (0, 255, 0) into (255, 0, 255);
    // the plain blit after it gives green again, because the first one only read from the texture.
    Graphics::Blit(rt, nullptr, invert.get(), 1);
    ExpectNear(Pixel(32, 32), {255, 0, 255});
    Graphics::Blit(rt, nullptr);
    ExpectNear(Pixel(32, 32), {0, 255, 0});
}

TEST_P(RenderGL, CommandBufferDrawsARendererWithAnOverrideMaterialIntoATexture) {
    MakeCamera();
    GameObject& box = Model::CreatePrimitive(PrimitiveType::Box);
    box.transform().SetLocalScale(Vec3(4.f, 1.f, 4.f));
    auto height = std::make_shared<RenderTexture>(16, 16, 24, RenderTextureFormat::R8);
    ASSERT_TRUE(height->Create());
    auto black = Unlit(Vec4(0.f, 0.f, 0.f, 1.f));

    // Looking straight down from 10 m, as a top-down capture does.
    GameObject& eye = GameObject::Create("Eye");
    eye.transform().SetPosition(Vec3(0.f, 10.f, 0.f));
    eye.transform().SetRotation(math::Euler(90.f, 0.f, 0.f));
    Camera& capture = eye.AddComponent<Camera>();
    // This camera only lends its matrices to the command buffer, so it stays disabled and takes no
    // part in frame rendering. The aspect of 1 matches the square target.
    capture.SetEnabled(false);
    capture.orthographic = true;
    // The size is half the view's height, so 8 m fall on 16 pixels, 0.5 m each. The 4 m box covers
    // pixels 4 to 11 both ways: (8, 8) is inside it and (0, 0) outside.
    capture.orthographicSize = 4.f;
    capture.aspectOverride = 1.f;

    CommandBuffer cb("Capture");
    cb.SetRenderTarget(height);
    // The target is cleared to white and the box drawn black, so the red channel, the only one R8
    // stores, separates covered from empty ground.
    cb.ClearRenderTarget(true, true, Vec4(1.f));
    cb.SetViewProjectionMatrices(capture.worldToCameraMatrix(), capture.projectionMatrix());
    cb.DrawRenderer(box.GetComponent<MeshRenderer>(), black, 0, 0);
    Graphics::ExecuteCommandBuffer(cb);
    const auto centre = renderer->ReadPixels(*height, 8, 8, 1, 1);
    const auto corner = renderer->ReadPixels(*height, 0, 0, 1, 1);
    EXPECT_LT(centre[0], 5);
    EXPECT_GT(corner[0], 250);
}

// Inverts the camera's colour before post-processing, as the bloom and post-effect passes work.
struct InvertPass final : RenderPass {
    std::shared_ptr<Material> material;
    int setups = 0;
    std::shared_ptr<RenderTexture> source;
    void OnCameraSetup(const CameraFrame& frame) override {
        ++setups;
        // Execute reads the size from this target, so setup has to run first in the frame. Holding
        // it by shared pointer also lets the test check its width once the frame is over.
        source = frame.colorTarget;
    }
    void Execute(const CameraFrame&) override {
        CommandBuffer cb("Invert");
        cb.GetTemporaryRT("_Temp", source->width(), source->height(), 0, FilterMode::Bilinear);
        // A texture cannot be safely sampled while it is being drawn to, so the result goes
        // through a temporary of the same size. Pass 1 inverts on the way out and pass 0 only
        // copies back; inverting both ways would restore the original colour.
        cb.Blit(RenderTargetIdentifier::CameraTarget(), "_Temp", material, 1);
        cb.Blit("_Temp", RenderTargetIdentifier::CameraTarget(), material, 0);
        cb.ReleaseTemporaryRT("_Temp");
        Graphics::ExecuteCommandBuffer(cb);
    }
};
struct InvertFeature final : RendererFeature {
    InvertPass pass;
    int created = 0, disposed = 0;
    void Create() override {
        ++created;
        pass.material = std::make_shared<Material>(InvertShader());
    }
    // The queue gets the address of a member, so the feature must stay alive until the frame has
    // run its passes.
    void AddRenderPasses(PassQueue& queue, const CameraFrame&) override { queue.EnqueuePass(&pass); }
    void Dispose() override { ++disposed; }
};

TEST_P(RenderGL, FeaturePassRunsBeforePostProcessingOnTheCameraTarget) {
    MakeCamera();
    Wall(3.f, Unlit(Vec4(1.f, 0.f, 0.f, 1.f)));
    auto pipeline = std::make_shared<PipelineSettings>();
    auto feature = std::make_shared<InvertFeature>();
    pipeline->rendererFeatures.push_back(feature);
    QualitySettings::SetRenderPipeline(pipeline);
    renderer->RenderFrame();
    EXPECT_EQ(feature->created, 1);
    EXPECT_EQ(feature->pass.setups, 1);
    ASSERT_TRUE(feature->pass.source);
    EXPECT_EQ(feature->pass.source->width(), kSize);
    ExpectNear(Pixel(32, 32), {0, 255, 255});

    QualitySettings::SetRenderPipeline(nullptr);  // the next frame drops the feature
    renderer->RenderFrame();
    // The test's own shared pointer keeps the feature alive after the pipeline is gone, so the
    // counter can still be read.
    EXPECT_EQ(feature->disposed, 1);
    ExpectNear(Pixel(32, 32), {255, 0, 0});
}

TEST_P(RenderGL, CameraSkyboxComponentOverridesTheSceneSky) {
    Camera& cam = MakeCamera();
    cam.clearFlags = CameraClearFlags::Skybox;
    renderer->RenderFrame();
    // Rows count upwards from the bottom, so 60 is close to the top edge, where the sky shows.
    const auto sceneSky = Pixel(32, 60);
    EXPECT_GT(sceneSky[2], sceneSky[0]);  // the default gradient is blue

    ShaderDesc d;
    d.name = "Test/FlatSky";
    // The vertex positions go straight to clip space and ignore the camera. With z equal to w the
    // sky lies on the far plane, and with culling off the winding of its triangles does not
    // matter.
    d.passes.push_back({"Sky", "void main() { gl_Position = vec4(a_Position.xy, 1.0, 1.0); }\n",
                        "uniform vec4 _Tint; void main() { o_Color = _Tint; }\n", BlendMode::Opaque,
                        CullMode::Off, true, false});
    auto sky = std::make_shared<Material>(Shader::Create(d));
    sky->SetColor("_Tint", Vec4(1.f, 1.f, 0.f, 1.f));
    cam.gameObject().AddComponent<Skybox>().material = sky;
    renderer->RenderFrame();
    ExpectNear(Pixel(32, 60), {255, 255, 0});
}

TEST_P(RenderGL, KeywordVariantsCompileOnDemandAndAreCached) {
    MakeCamera(Vec4(0.f, 0.f, 1.f, 1.f));
    auto lit = Material::Create("Korvanth/Lit");
    lit->SetColor(Vec4(1.f, 0.f, 0.f, 1.f));
    // An opacity of 0.2 has no effect on coverage until the alpha test is on, so the first frame
    // draws the wall solid and the second one discards it, without the value being changed in
    // between.
    lit->SetFloat("_Opacity", 0.2f);
    Wall(3.f, lit);
    Shader& shader = *lit->shader();
    renderer->RenderFrame();
    // Taken after the first frame, so the variant without the keyword is already counted. Enabling
    // the keyword may add exactly one more, and drawing the same frame again must add none.
    const int before = shader.CompiledVariantCount();
    EXPECT_LT(Pixel(32, 32)[2], 50);  // drawn (opaque), no alpha test

    lit->EnableKeyword("_ALPHATEST_ON");
    renderer->RenderFrame();
    ExpectNear(Pixel(32, 32), {0, 0, 255});  // discarded below the cut-off
    EXPECT_EQ(shader.CompiledVariantCount(), before + 1);
    renderer->RenderFrame();
    EXPECT_EQ(shader.CompiledVariantCount(), before + 1);
}

// The quality keywords are globals the lit shader branches on: each level its own program, the higher ones
// spreading the ambient-occlusion taps over the published disc, the lowest leaving the cloud shadows out.
TEST_P(RenderGL, LitShaderDoesLessAtLowQualityAndMoreAtHighAndUltra) {
    auto lit = Material::Create("Korvanth/Lit");
    lit->EnableKeyword("_WORLD_AO_ON");
    Shader& shader = *lit->shader();
    const auto reads = [&](const Shader::Variant* v, const char* name) {
        const int id = PropertyId(name).id();
        for (const Shader::BoundUniform& u : v->uniforms)
            if (u.property == id) return true;
        return false;
    };
    struct Case {
        const char* keyword;  // null: none set, as before a profile is applied
        bool sampleRadius;
        bool clouds;
    };
    const Case cases[] = {{nullptr, false, true},
                          {"_LOW_QUALITY", false, false},
                          {"_MEDIUM_QUALITY", false, true},
                          {"_HIGH_QUALITY", true, true},
                          {"_ULTRA_QUALITY", true, true}};
    std::vector<std::uint32_t> programs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword ? c.keyword : "no keyword");
        for (const char* k : {"_LOW_QUALITY", "_MEDIUM_QUALITY", "_HIGH_QUALITY", "_ULTRA_QUALITY"})
            Shader::SetKeyword(k, c.keyword && std::string(k) == c.keyword);
        const Shader::Variant* v = shader.GetVariant(renderer->device(), 0, lit->keywordIds());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(reads(v, "_TopDownAOSampleRadius"), c.sampleRadius);
        EXPECT_EQ(reads(v, "_CloudTexture"), c.clouds);
        EXPECT_EQ(reads(v, "_CloudShadowStrength"), c.clouds);
        programs.push_back(v->program);
    }
    // Medium is the default branch; Low, High and Ultra each compile their own.
    EXPECT_EQ(programs[0], programs[2]);
    EXPECT_NE(programs[1], programs[2]);
    EXPECT_NE(programs[3], programs[2]);
    EXPECT_NE(programs[4], programs[3]);
    for (const char* k : {"_LOW_QUALITY", "_MEDIUM_QUALITY", "_HIGH_QUALITY", "_ULTRA_QUALITY"})
        Shader::DisableKeyword(k);
}

// Ground detail: a tiling texture in world space shades the vertex colour; without the keyword the same
// material is flat.
TEST_P(RenderGL, GroundDetailTextureShadesTheLitColourInWorldSpace) {
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Vec4(0.2f, 0.2f, 0.2f, 1.f);
    GameObject& sun = GameObject::Create("Sun");
    sun.AddComponent<Light>().useColorTemperature = false;
    sun.transform().SetRotation(math::LookRotation(Vec3(0.f, -1.f, 0.2f)));
    auto lit = Material::Create("Korvanth/Lit");
    lit->SetColor(Vec4(0.5f, 0.5f, 0.5f, 1.f));
    lit->EnableKeyword("_FOG_OFF");
    // Left half dark, right half bright, repeating every 2 m.
    std::vector<std::uint8_t> px(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) px[static_cast<std::size_t>((y * 4 + x) * 4 + c)] = x < 2 ? 0 : 255;
    auto detail = Texture::CreateRGBA8(4, 4, px.data());
    detail->repeat = true;
    detail->linearFiltering = false;
    lit->SetTexture("_DetailTex", detail);
    lit->SetVector("_DetailParams", Vec4(2.f, 1000.f, 0.5f, 0.f));
    GameObject& ground = Wall(3.f, lit, 8.f);
    ground.transform().SetRotation(engine::math::Euler(90.f, 0.f, 0.f));  // lying in the XZ plane, face up
    ground.transform().SetPosition(Vec3(0.f, -1.f, 3.f));
    // A row across the lower half crosses more than one repeat of the pattern.
    const auto rowRange = [&] {
        int lo = 255, hi = 0;
        for (int x = 2; x < 62; x += 3) {
            lo = std::min(lo, Pixel(x, 12)[0]);
            hi = std::max(hi, Pixel(x, 12)[0]);
        }
        return hi - lo;
    };
    renderer->RenderFrame();
    EXPECT_GT(Pixel(32, 12)[0], 10);  // the ground is in view
    EXPECT_LE(rowRange(), 3);
    lit->EnableKeyword("_DETAIL_ON");
    renderer->RenderFrame();
    EXPECT_GT(rowRange(), 30);
}

TEST_P(RenderGL, OverlayDrawsTexturedQuadsWithStraightAlphaClipAndSortOrder) {
    MakeCamera(Vec4(1.f, 0.f, 0.f, 1.f));
    const std::uint8_t blue[4] = {0, 0, 255, 255};
    auto tex = Texture::CreateRGBA8(1, 1, blue);
    auto quad = [](DrawList2D& l, float x0, float y0, float x1, float y1, Vec4 c) {
        // Indices count from the list's own first vertex, so each quad adds the number of vertices
        // already there. The second quad in the bottom list starts at vertex 4, and its first
        // index, returned for the command, is 6.
        const auto base = static_cast<std::uint32_t>(l.vertices.size());
        l.vertices.push_back({{x0, y0}, {0, 0}, c});
        l.vertices.push_back({{x1, y0}, {1, 0}, c});
        l.vertices.push_back({{x1, y1}, {1, 1}, c});
        l.vertices.push_back({{x0, y1}, {0, 1}, c});
        const auto first = static_cast<std::uint32_t>(l.indices.size());
        l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        return first;
    };
    DrawList2D top;
    top.sortOrder = 5;
    DrawCommand2D white;
    white.firstIndex = quad(top, 0, 0, 64, 64, Vec4(1.f));
    white.indexCount = 6;
    white.hasClip = true;
    // The rectangle is x, y, width, height, so the strip covers columns 48 to 63. Column 56 lies
    // inside it and column 20 outside, where the list below stays visible.
    white.clipRect = glm::ivec4(48, 0, 16, 64);  // only the right strip
    top.commands.push_back(white);

    DrawList2D bottom;
    bottom.sortOrder = 1;
    DrawCommand2D half;
    half.texture = tex;
    // With straight alpha, half of the blue texel and half of the red background give about 128 in
    // each of the two channels.
    half.firstIndex = quad(bottom, 0, 0, 64, 64, Vec4(1.f, 1.f, 1.f, 0.5f));
    half.indexCount = 6;
    bottom.commands.push_back(half);
    const std::uint8_t coverage[1] = {255};
    DrawCommand2D glyph;
    glyph.texture = Texture::CreateR8(1, 1, coverage);
    // The texture's single channel is used as coverage and the colour comes from the vertices, so
    // a texel of 255 gives solid green.
    glyph.alphaOnlyTexture = true;
    glyph.firstIndex = quad(bottom, 0, 0, 8, 8, Vec4(0.f, 1.f, 0.f, 1.f));
    glyph.indexCount = 6;
    bottom.commands.push_back(glyph);

    SubmitOverlay(top);  // submitted first, drawn last
    SubmitOverlay(bottom);
    renderer->RenderFrame();
    ExpectNear(Pixel(20, 32), {128, 0, 128}, 8);  // half blue over red
    // Pure white here proves the sort order: drawn in order of submission, the half-transparent
    // blue would come last and tint the strip to about (128, 128, 255).
    ExpectNear(Pixel(56, 32), {255, 255, 255});   // the clipped white strip on top
    ExpectNear(Pixel(4, 4), {0, 255, 0});         // the glyph takes the vertex colour
    EXPECT_TRUE(PendingOverlays().empty());
    EXPECT_EQ(renderer->lastFrameStats().overlayDrawCalls, 3);

    renderer->RenderFrame();  // lists live one frame
    ExpectNear(Pixel(20, 32), {255, 0, 0});
}

TEST_P(RenderGL, ScreenshotWritesTheFrameAsPng) {
    MakeCamera(Vec4(0.f, 1.f, 0.f, 1.f));
    GameObject& q = Wall(3.f, Unlit(Vec4(1.f, 0.f, 0.f, 1.f)), 1.f);
    q.transform().SetPosition(Vec3(0.f, 0.9f, 3.f));  // the upper part of the frame
    // The context kind is part of the file name, so the runs for the two APIs do not write to the
    // same file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvanth_render_shot_" + ApiName({GetParam(), 0}) + ".png");
    // A file left by an earlier run must go first, or it could be loaded below and hide a
    // screenshot that was never written.
    std::filesystem::remove(path);
    renderer->RequestScreenshot(path);
    renderer->RenderFrame();
    auto image = Texture::LoadPng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), kSize);
    // Loaded bottom-up again: the red is near the top, green at the bottom.
    const auto& px = image->pixels();
    // Pixels are stored row by row with 4 bytes each: row 44 and column 32 give (44 * 64 + 32) * 4
    // = 11392. The same sum for row 5 gives 1408, and adding 1 there selects green.
    const std::size_t topRow = (static_cast<std::size_t>(kSize - 20) * kSize + 32) * 4;
    const std::size_t bottomRow = (static_cast<std::size_t>(5) * kSize + 32) * 4;
    EXPECT_GT(px[topRow], 200);
    EXPECT_GT(px[bottomRow + 1], 200);
    std::filesystem::remove(path);
}

TEST_P(RenderGL, FormatQueryAnswersForEveryFormat) {
    EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::ARGB32));
    EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::R8));
    EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::Depth));
    // Only desktop GL 3.3 guarantees rendering to these float formats. On GLES 3.0 that depends on
    // extensions, so no fixed answer is expected there.
    if (GetParam() == ContextApi::OpenGL33Core) {
        EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::RGB111110Float));
        EXPECT_TRUE(RenderTexture::SupportsFormat(RenderTextureFormat::ARGBHalf));
    }
    // Whatever the answer, a supported format makes a usable target.
    for (auto f : {RenderTextureFormat::RGB111110Float, RenderTextureFormat::ARGBHalf}) {
        RenderTexture rt(8, 8, 0, f);
        // Works in both directions: a format reported as supported must create, and one reported
        // as unsupported must fail to.
        EXPECT_EQ(rt.Create(), RenderTexture::SupportsFormat(f)) << FormatName(f);
    }
}

// The device counts what it holds by kind (what the reload bench watches for leaks), and a device that
// goes while its context stays (a second renderer on one window) deletes everything it made.
TEST_P(RenderGL, DeviceCountsItsObjectsAndDeletesThemWhenItGoes) {
    auto device = context->CreateDevice();
    const DeviceObjectCounts none = device->LiveObjects();
    EXPECT_EQ(none, DeviceObjectCounts{});
    TextureDesc desc;
    desc.width = desc.height = 4;
    const std::uint32_t kept = device->CreateTexture(desc, nullptr);
    const std::uint32_t dropped = device->CreateTexture(desc, nullptr);
    const ProgramResult program = device->CreateProgram(
        "layout(location = 0) in vec3 a_Position;\nvoid main() { gl_Position = vec4(a_Position, 1.0); }\n",
        "out vec4 o_Color;\nvoid main() { o_Color = vec4(1.0); }\n");
    ASSERT_NE(program.program, 0u) << program.log;
    const float vertices[12 * 3] = {};
    const std::uint32_t indices[3] = {0, 1, 2};
    EXPECT_NE(device->CreateGeometry(VertexLayout::Mesh3D, vertices, sizeof(vertices), indices, 3), 0u);
    const std::uint32_t target = device->CreateRenderTarget(kept, 0, 4, 4, 24);
    ASSERT_NE(target, 0u);
    EXPECT_EQ(device->LiveObjects(), (DeviceObjectCounts{1, 2, 1, 1}));
    device->DestroyTexture(dropped);
    device->DestroyTexture(dropped);  // twice: counted once
    EXPECT_EQ(device->LiveObjects(), (DeviceObjectCounts{1, 1, 1, 1}));
    EXPECT_TRUE(glIsTexture(kept));
    EXPECT_TRUE(glIsProgram(program.program));
    device.reset();
    EXPECT_FALSE(glIsTexture(kept));
    EXPECT_FALSE(glIsProgram(program.program));
}

// Runs each RenderGL test once per API. A machine lacking one of them skips that half in SetUp,
// and ApiName gives the two runs readable suffixes.
INSTANTIATE_TEST_SUITE_P(Contexts, RenderGL,
                         ::testing::Values(ContextApi::OpenGL33Core, ContextApi::OpenGLES30), ApiName);

}  // namespace
}  // namespace engine::render::test
