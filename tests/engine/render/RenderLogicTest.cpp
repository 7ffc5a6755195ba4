/*
 * Exercises camera maths, draw ordering, shader variants, materials, render textures, quality
 * settings, lights and trails without a GPU, against a device that records the calls made to it.
 * Most tests build a small scene from game objects, run a frame through the renderer or the frame
 * loop, then read the recorded calls, the frame statistics or the component's own state. The
 * fixture holds a renderer and a 200 by 100 target, and the expected pixel values are worked out
 * for that size. Keywords, quality level, default pipeline and the texture pool are reached
 * through static calls, so the fixture resets render state before and after each test.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "RenderTestSupport.h"
#include "engine/input/Screen.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/NullDevice.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {
namespace {

class RenderNull : public ::testing::Test {
protected:
    void SetUp() override {
        test::ResetRenderState();
        // The device is handed over to the renderer, so the plain pointer is taken first. It
        // serves to read calls and flip capabilities, and must not be used once the renderer is
        // reset.
        auto d = std::make_unique<NullDevice>(glm::ivec2(200, 100));
        device = d.get();
        renderer = std::make_unique<Renderer>(std::move(d));
        // Matches the device size. The conversion tests divide by 200 and 100 and count on an
        // aspect of 2.
        Screen::SetSize(200, 100);
    }
    void TearDown() override {
        // The frame loop is shut down while the renderer and its device still exist; only then is
        // the renderer dropped and the shared state reset.
        FrameLoop::Shutdown();
        renderer.reset();
        test::ResetRenderState();
    }
    // Geometry handles in the order they were drawn.
    std::vector<std::uint32_t> Drawn() const {
        // Filters the whole recording, which keeps growing from frame to frame. A test that
        // compares several frames has to clear the calls before each one.
        std::vector<std::uint32_t> out;
        for (const auto& c : device->calls()) {
            if (c.op == "DrawIndexed") out.push_back(c.a);
        }
        return out;
    }
    NullDevice* device = nullptr;
    std::unique_ptr<Renderer> renderer;
};

// Adds one more camera on each call and leaves the earlier ones in place. Both the field of view
// and the orthographic size are set whatever the projection, so a case only has to choose the
// flag.
Camera& CameraAt(Vec3 position, Vec3 euler, bool ortho) {
    GameObject& go = GameObject::Create("Cam");
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(euler);
    Camera& c = go.AddComponent<Camera>();
    c.orthographic = ortho;
    c.orthographicSize = 5.f;
    c.fieldOfView = 90.f;
    // A solid clear keeps sky draws out of the recording, which the exact draw count in the
    // ordering test relies on.
    c.clearFlags = CameraClearFlags::SolidColor;
    return c;
}

struct ConversionCase {
    const char* name;
    bool ortho;
    Vec3 camPos, camEuler;
    Vec3 world;
    // Screen y grows upwards from the bottom edge. Take "top left": at distance 10 the view spans
    // 20 to each side and 10 up and down, so x = -10 gives (-10/20 + 1) / 2 * 200 = 50 and y = 5
    // gives (5/10 + 1) / 2 * 100 = 75. For "looking down", world +z is up on the screen, so z = 5
    // at distance 10 also lands on 75.
    Vec3 screen;  // expected, 200x100 pixels, z = distance along forward
};
// Perspective: 90 degrees vertical, aspect 2 -> at distance d the view spans +-d vertically, +-2d across.
// Orthographic: half height 5, half width 10.
const ConversionCase kConversions[] = {
    {"centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {100, 50, 10}},
    {"right edge", false, {0, 0, 0}, {0, 0, 0}, {20, 0, 10}, {200, 50, 10}},
    {"top left", false, {0, 0, 0}, {0, 0, 0}, {-10, 5, 10}, {50, 75, 10}},
    {"bottom", false, {0, 0, 0}, {0, 0, 0}, {0, -4, 4}, {100, 0, 4}},
    {"turned right", false, {1, 2, 3}, {0, 90, 0}, {11, 2, 3}, {100, 50, 10}},
    {"looking down", false, {0, 10, 0}, {90, 0, 0}, {0, 0, 5}, {100, 75, 10}},
    {"ortho centre", true, {0, 0, -5}, {0, 0, 0}, {0, 0, 5}, {100, 50, 10}},
    {"ortho corner", true, {0, 0, 0}, {0, 0, 0}, {-10, -5, 3}, {0, 0, 3}},
    {"ortho right", true, {0, 0, 0}, {0, 0, 0}, {5, 2.5f, 1}, {150, 75, 1}},
};

TEST_F(RenderNull, CameraConvertsBetweenWorldScreenAndViewport) {
    for (const auto& c : kConversions) {
        SCOPED_TRACE(c.name);
        Camera& cam = CameraAt(c.camPos, c.camEuler, c.ortho);
        const Vec3 s = cam.WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
        const Vec3 v = cam.WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.screen.x / 200.f, 1e-5f);
        EXPECT_NEAR(v.y, c.screen.y / 100.f, 1e-5f);
        // The way back needs the distance in z, since a pixel alone only fixes a line. The same
        // holds for the viewport point below, whose z is not compared with a number but must be
        // right for the round trip to succeed.
        const Vec3 back = cam.ScreenToWorldPoint(c.screen);
        EXPECT_LT(glm::distance(back, c.world), 1e-3f);
        EXPECT_LT(glm::distance(cam.ViewportToWorldPoint(v), c.world), 1e-3f);

        // The ray through the screen point passes through the world point.
        const Ray ray = cam.ScreenPointToRay(c.screen);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        // With a unit direction the dot product is the distance along the ray to the point closest
        // to the target, so what remains is the sideways miss. A positive value means the target
        // lies ahead of the origin.
        const float t = glm::dot(c.world - ray.origin, ray.direction);
        EXPECT_GT(t, 0.f);
        EXPECT_LT(glm::distance(ray.GetPoint(t), c.world), 1e-3f);
        // Removes this case's camera at once, so that cameras do not pile up over the table.
        DestroyImmediate(&cam.gameObject());
    }
}

TEST_F(RenderNull, RayStartsOnTheNearPlaneAndOrthoRaysAreParallel) {
    Camera& persp = CameraAt({0, 0, 0}, {0, 0, 0}, false);
    const Ray centre = persp.ScreenPointToRay(Vec3(100, 50, 0));
    // The camera sits at the origin looking along +z, so the z of the ray's origin is the near
    // distance itself.
    EXPECT_NEAR(centre.origin.z, persp.nearClipPlane, 1e-5f);
    EXPECT_NEAR(centre.direction.z, 1.f, 1e-5f);
    Camera& ortho = CameraAt({0, 0, 0}, {0, 0, 0}, true);
    const Ray a = ortho.ScreenPointToRay(Vec3(0, 0, 0)), b = ortho.ScreenPointToRay(Vec3(200, 100, 0));
    EXPECT_LT(glm::distance(a.direction, b.direction), 1e-6f);
    // The two rays start at opposite corners of the view: half height 5 times aspect 2, on both
    // sides, makes 20 units across.
    EXPECT_NEAR(b.origin.x - a.origin.x, 20.f, 1e-4f);
}

TEST_F(RenderNull, MainCameraPrefersTheTagThenTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = CameraAt({}, {}, false);
    Camera& tagged = CameraAt({}, {}, false);
    // With no tag in play the camera enabled first wins. The tag then overrides that order, but
    // only while its camera is enabled, and an inactive object rules its camera out just as
    // disabling does.
    EXPECT_EQ(Camera::main(), &first);
    tagged.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderNull, OpaqueDrawsFrontToBackTransparentBackToFrontCullingSkipsTheRest) {
    CameraAt({0, 0, 0}, {0, 0, 0}, false);
    auto opaque = Material::Create("Korvanth/Unlit");
    auto glass = Material::Create("Korvanth/Unlit");
    glass->blendMode = BlendMode::Alpha;
    auto place = [&](float z, std::shared_ptr<Material> m, std::shared_ptr<Mesh> mesh) {
        GameObject& go = GameObject::Create("Obj");
        go.AddComponent<MeshFilter>().mesh = mesh;
        go.AddComponent<MeshRenderer>().SetSharedMaterial(m);
        go.transform().SetPosition(Vec3(0, 0, z));
        return &go;
    };
    // Own meshes so the draw order reads off the geometry handles.
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 6; ++i) meshes.push_back(Mesh::CreateBox());
    place(30, opaque, meshes[0]);
    place(10, opaque, meshes[1]);
    place(20, glass, meshes[2]);
    place(40, glass, meshes[3]);
    place(-10, opaque, meshes[4]);  // behind the camera
    GameObject* hidden = place(5, opaque, meshes[5]);
    hidden->layer = 4;
    // Clears bit 4 only, so layer 4 is hidden and the rest stay visible. The camera has no tag and
    // is found as the first enabled one.
    Camera::main()->cullingMask = ~(1u << 4);

    renderer->RenderFrame();
    std::vector<std::uint32_t> ids;
    // Opaque at 10 then 30, followed by glass at 40 then 20: indices 1, 0, 3, 2. Opaque objects
    // come first as a group, even though the glass at 20 is nearer than the opaque box at 30.
    for (int i : {1, 0, 3, 2}) ids.push_back(meshes[static_cast<std::size_t>(i)]->DeviceGeometry(*device));
    const auto drawn = Drawn();
    // The camera's clear-colour frame has no sky and no blit: the four world draws only.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn, ids);
    const FrameStats& s = renderer->lastFrameStats();
    EXPECT_EQ(s.drawCalls, 4);
    EXPECT_EQ(s.renderersDrawn, 4);
    // Two of the six objects are skipped, one behind the camera and one by its layer, yet the
    // culled count rises by only one.
    EXPECT_EQ(s.renderersCulled, 1);
    EXPECT_EQ(s.camerasRendered, 1);
}

// Equal keys keep the order the renderers were enabled in, frame after frame (the draw lists are sorted
// unstably, with that order as the last key).
TEST_F(RenderNull, RenderersAtOneDistanceDrawInEnablingOrder) {
    CameraAt({0, 0, 0}, {0, 0, 0}, false);
    auto opaque = Material::Create("Korvanth/Unlit");
    auto glass = Material::Create("Korvanth/Unlit");
    glass->blendMode = BlendMode::Alpha;
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int i = 0; i < 12; ++i) {
        meshes.push_back(Mesh::CreateBox());
        GameObject& go = GameObject::Create("Obj");
        go.AddComponent<MeshFilter>().mesh = meshes.back();
        go.AddComponent<MeshRenderer>().SetSharedMaterial(i % 2 ? glass : opaque);
        // x cycles through -1, 0 and 1 at a constant z of 10. Straight-line distances would be
        // about 10.05 and 10, so the expected order holds only if the sort treats these as equal,
        // as depth along the view does.
        go.transform().SetPosition(Vec3(static_cast<float>(i % 3) - 1.f, 0.f, 10.f));
    }
    std::vector<std::uint32_t> expected;
    // Even indices are opaque and odd ones glass, which gives 0, 2, 4 up to 10 and then 1, 3, 5 up
    // to 11.
    for (int pass : {0, 1}) {
        for (int i = pass; i < 12; i += 2)
            expected.push_back(meshes[static_cast<std::size_t>(i)]->DeviceGeometry(*device));
    }
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Without this the second frame would be compared together with the first frame's draws.
        device->ClearCalls();
        renderer->RenderFrame();
        EXPECT_EQ(Drawn(), expected);
    }
}

TEST_F(RenderNull, CamerasRenderByDepthAndDisabledOnesNot) {
    Camera& late = CameraAt({}, {}, false);
    // This camera is created first but has the higher depth, so rendering in creation order would
    // bind its texture before the window and fail the last check.
    late.depth = 5.f;
    late.backgroundColor = Vec4(1.f);
    Camera& early = CameraAt({}, {}, false);
    early.depth = -1.f;
    Camera& off = CameraAt({}, {}, false);
    off.SetEnabled(false);
    late.targetTexture = std::make_shared<RenderTexture>(8, 8, 0);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->lastFrameStats().camerasRendered, 2);
    // The window first (early), then the texture (late).
    std::vector<std::uint32_t> binds;
    for (const auto& c : device->calls()) {
        if (c.op == "BindRenderTarget") binds.push_back(c.a);
    }
    ASSERT_FALSE(binds.empty());
    EXPECT_EQ(binds.back(), late.targetTexture->DeviceTarget());
}

TEST_F(RenderNull, KeywordsSelectVariantsGlobalsAndMaterialsAlike) {
    CameraAt({}, {}, false);
    GameObject& box = Model::CreatePrimitive(PrimitiveType::Box);
    box.transform().SetPosition(Vec3(0, 0, 5));
    auto* r = box.GetComponent<MeshRenderer>();
    Shader& lit = *r->sharedMaterial()->shader();
    renderer->RenderFrame();
    // The count is taken after a first frame, because the variants in question appear as the box
    // is drawn. The later checks are relative to it.
    const int base = lit.CompiledVariantCount();
    Shader::EnableKeyword("_FOG_OFF");
    renderer->RenderFrame();
    EXPECT_EQ(lit.CompiledVariantCount(), base + 1);
    Shader::DisableKeyword("_FOG_OFF");
    // The global keyword is off again by now, so the material alone supplies it. It stays on for
    // the rest of the test, and the unrelated global keyword must not add to the set.
    r->material()->EnableKeyword("_FOG_OFF");
    renderer->RenderFrame();
    EXPECT_EQ(lit.CompiledVariantCount(), base + 1);  // same set, same variant
    Shader::EnableKeyword("_SOME_OTHER_SHADERS");     // not a keyword of this shader
    renderer->RenderFrame();
    EXPECT_EQ(lit.CompiledVariantCount(), base + 1);
    EXPECT_TRUE(Shader::IsKeywordEnabled("_SOME_OTHER_SHADERS"));
    Shader::DisableKeyword("_SOME_OTHER_SHADERS");
}

TEST_F(RenderNull, MaterialReadsItsValueThenTheShaderDefault) {
    auto m = Material::Create("Korvanth/Lit");
    EXPECT_TRUE(m->HasProperty("_Opacity"));
    EXPECT_FLOAT_EQ(m->GetFloat("_Opacity"), 1.f);
    EXPECT_FALSE(m->HasProperty("_NoSuch"));
    m->SetFloat("_Opacity", 0.25f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Opacity"), 0.25f);
    m->SetInt("_BlurDir", 1);
    EXPECT_TRUE(m->HasProperty("_BlurDir"));
    EXPECT_EQ(m->GetInt("_BlurDir"), 1);
    EXPECT_EQ(m->RenderQueue(), kOpaqueQueue);
    // The queue follows the blend mode with no further call, and the pass state stops writing
    // depth along with it.
    m->blendMode = BlendMode::Additive;
    EXPECT_EQ(m->RenderQueue(), kTransparentQueue);
    EXPECT_FALSE(m->StateForPass(0).depthWrite);
    EXPECT_EQ(Material::Create("No/Such/Shader"), nullptr);
}

TEST_F(RenderNull, TemporaryTexturesComeBackFromThePool) {
    auto a = RenderTexture::GetTemporary(64, 32, 0);
    RenderTexture::ReleaseTemporary(a);
    auto b = RenderTexture::GetTemporary(64, 32, 0);
    // A released texture of the same size and format is handed out again, so a and b are one
    // texture. That is why the releases below name b, c and d but not a.
    EXPECT_EQ(a, b);
    auto c = RenderTexture::GetTemporary(64, 32, 0);  // b is still out
    EXPECT_NE(b, c);
    auto d = RenderTexture::GetTemporary(64, 32, 0, RenderTextureFormat::R8);
    EXPECT_NE(d, c);
    RenderTexture::ReleaseTemporary(b);
    RenderTexture::ReleaseTemporary(c);
    RenderTexture::ReleaseTemporary(d);
    // Releasing only returns textures to the pool; the collections are what empty it, and five in
    // a row are enough.
    for (int i = 0; i < 5; ++i) RenderTexture::CollectTemporaries();
    EXPECT_EQ(RenderTexture::TemporaryCount(), 0);
}

TEST_F(RenderNull, FormatQueryFollowsTheDevice) {
    // The capability is changed on a live device, and the answers must follow at once. The default
    // HDR format falls back to ARGB32 when the packed float format is missing.
    device->supportR11G11B10F = false;
    EXPECT_FALSE(RenderTexture::SupportsFormat(RenderTextureFormat::RGB111110Float));
    EXPECT_EQ(RenderTexture::Resolve(RenderTextureFormat::DefaultHDR), RenderTextureFormat::ARGB32);
    device->supportR11G11B10F = true;
    EXPECT_EQ(RenderTexture::Resolve(RenderTextureFormat::DefaultHDR), RenderTextureFormat::RGB111110Float);
    RenderTexture half(4, 4, 0, RenderTextureFormat::ARGBHalf);
    // An unsupported format makes Create report failure and leaves the texture uncreated, with no
    // silent switch to another format.
    EXPECT_FALSE(half.Create());
    EXPECT_FALSE(half.IsCreated());
    RenderTexture r8(4, 4, 0, RenderTextureFormat::R8);
    EXPECT_TRUE(r8.Create());
    EXPECT_TRUE(r8.IsCreated());
    r8.Release();
    EXPECT_FALSE(r8.IsCreated());
}

TEST_F(RenderNull, QualityLevelsHaveNamesAndPipelines) {
    ASSERT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_EQ(QualitySettings::names()[5], "Ultra");
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    // Valid levels run from 0 to 5. Both calls are out of range and leave level 4 in place; they
    // are not clamped to the nearest end.
    QualitySettings::SetQualityLevel(6);
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);

    auto fallback = std::make_shared<PipelineSettings>();
    fallback->name = "Default";
    GraphicsSettings::defaultRenderPipeline = fallback;
    EXPECT_EQ(GraphicsSettings::ActivePipeline(), fallback);
    auto high = std::make_shared<PipelineSettings>();
    // The pipeline belongs to the current level, 4, and wins over the default there. Level 1 has
    // none of its own, so switching to it brings the default back.
    QualitySettings::SetRenderPipeline(high);
    EXPECT_EQ(GraphicsSettings::ActivePipeline(), high);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(GraphicsSettings::ActivePipeline(), fallback);
}

TEST_F(RenderNull, LightColourTemperature) {
    const Vec3 white = Light::ColorFromTemperature(6570.f);
    EXPECT_NEAR(white.x, 1.f, 0.02f);
    EXPECT_NEAR(white.y, 1.f, 0.02f);
    EXPECT_NEAR(white.z, 1.f, 0.02f);
    const Vec3 warm = Light::ColorFromTemperature(2000.f);
    EXPECT_GT(warm.x, warm.y);
    EXPECT_GT(warm.y, warm.z);
    const Vec3 cold = Light::ColorFromTemperature(12000.f);
    EXPECT_GT(cold.z, cold.x);

    GameObject& sun = GameObject::Create("Sun");
    Light& l = sun.AddComponent<Light>();
    l.intensity = 2.f;
    l.colorTemperature = 2000.f;
    // Blue is compared because a warm tint lowers it most. The result is intensity times tint, and
    // with the temperature switched off plain intensity 2 remains.
    EXPECT_NEAR(l.FinalColor().z, 2.f * warm.z, 1e-5f);
    l.useColorTemperature = false;
    EXPECT_NEAR(l.FinalColor().z, 2.f, 1e-5f);
}

TEST_F(RenderNull, TrailKeepsPointsForItsTimeAndFollowsItsObject) {
    CameraAt({0, 5, -10}, {0, 0, 0}, false);
    GameObject& go = GameObject::Create("Rocket");
    TrailRenderer& trail = go.AddComponent<TrailRenderer>();
    trail.time = 0.5f;
    for (int i = 0; i < 30; ++i) {
        go.transform().SetPosition(Vec3(static_cast<float>(i), 0, 0));
        FrameLoop::Tick(1.0 / 60.0);
    }
    // Points older than half a second are gone: about 30 frames of 1/60 s remain.
    EXPECT_GE(trail.positionCount(), 29);
    EXPECT_LE(trail.positionCount(), 31);
    // 40 ticks last about 0.67 s, longer than the trail time of 0.5 s, so the points left by the
    // movement expire. One point stays at the object, which stopped at x = 29.
    for (int i = 0; i < 40; ++i) FrameLoop::Tick(1.0 / 60.0);  // standing still
    EXPECT_EQ(trail.positionCount(), 1);
    const Bounds b = trail.bounds();
    EXPECT_NEAR(b.center.x, 29.f, 0.6f);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

}  // namespace
}  // namespace engine::render
