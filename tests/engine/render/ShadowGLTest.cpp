#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "engine/math/WorldMath.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Model.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render::test {
namespace {

std::shared_ptr<Material> Lit(Vec4 color) {
    auto m = Material::Create("Korvanth/Lit");
    m->SetColor(color);
    return m;
}

// Grey ground, a 2 m box at the origin, the sun 45 degrees up shining towards +z: the box's shadow lies on
// the ground from z = 1 to z = 3. The camera looks from the side, so it sees that strip past the box.
class SunShadowGL : public RenderGL {
protected:
    void SetUp() override {
        RenderGL::SetUp();
        if (!renderer) return;
        RenderSettings::ambientMode = AmbientMode::Flat;
        RenderSettings::ambientLight = Vec4(0.15f, 0.15f, 0.15f, 1.f);
        GameObject& camGo = GameObject::Create("Camera");
        camGo.tag = "MainCamera";
        camGo.transform().SetPosition(Vec3(8.f, 12.f, 0.f));
        camGo.transform().LookAt(Vec3(0.f, 0.f, 2.f));
        camera = &camGo.AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Vec4(0.f, 0.f, 1.f, 1.f);
        GameObject& sun = GameObject::Create("Sun");
        sun.transform().SetRotation(math::Euler(45.f, 0.f, 0.f));
        light = &sun.AddComponent<Light>();
        light->useColorTemperature = false;
        ground = &Model::CreatePrimitive(PrimitiveType::Plane, "Ground", nullptr, Lit(Vec4(0.8f)));
        ground->transform().SetLocalScale(Vec3(4.f, 1.f, 4.f));
        box = &Model::CreatePrimitive(PrimitiveType::Box, "Box", nullptr, Lit(Vec4(0.8f, 0.2f, 0.2f, 1.f)));
        box->transform().SetPosition(Vec3(0.f, 1.f, 0.f));
        box->transform().SetLocalScale(Vec3(2.f));
        pipeline = std::make_shared<PipelineSettings>();
        pipeline->shadowDistance = 40.f;
        pipeline->shadowResolution = 512;
        QualitySettings::SetRenderPipeline(pipeline);
    }
    int GroundAt(const Vec3& world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return Pixel(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)))[0];
    }
    Camera* camera = nullptr;
    Light* light = nullptr;
    GameObject* ground = nullptr;
    GameObject* box = nullptr;
    std::shared_ptr<PipelineSettings> pipeline;
};

TEST_P(SunShadowGL, TheBoxDarkensTheGroundBehindItAndNotBesideIt) {
    renderer->RenderFrame();
    EXPECT_GT(renderer->lastFrameStats().shadowCasters, 0);
    ASSERT_TRUE(renderer->shadowMap());
    const int shadowed = GroundAt(Vec3(0.f, 0.f, 2.f));
    const int open = GroundAt(Vec3(-3.f, 0.f, 2.f));
    EXPECT_LT(shadowed, open - 60) << "shadow " << shadowed << ", open ground " << open;

    pipeline->shadowDistance = 0.f;  // the lowest quality levels
    renderer->RenderFrame();
    EXPECT_EQ(renderer->lastFrameStats().shadowCasters, 0);
    EXPECT_NEAR(GroundAt(Vec3(0.f, 0.f, 2.f)), open, 6);
}

// A composed model's opaque paints cast through one program: adjacent sub-meshes are one draw into the map,
// the same shadow; a fading paint casts through its own pass and breaks the run.
TEST_P(SunShadowGL, AModelsOpaqueSubMeshesCastInOneDraw) {
    renderer->RenderFrame();
    const int whole = GroundAt(Vec3(0.f, 0.f, 2.f));
    const int oneMeshCasters = renderer->lastFrameStats().shadowCasters;

    MeshFilter* filter = box->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    auto split = std::make_shared<Mesh>();
    split->vertices = filter->mesh->vertices;
    split->normals = filter->mesh->normals;
    split->uv = filter->mesh->uv;
    split->indices = filter->mesh->indices;
    const auto n = static_cast<std::uint32_t>(split->indices.size());
    const std::uint32_t half = n / 6 * 3;
    split->subMeshes = {{0, half, Topology::Triangles}, {half, n - half, Topology::Triangles}};
    split->MarkChanged();
    filter->mesh = split;
    RendererComponent* r = box->GetComponent<RendererComponent>();
    r->sharedMaterials = {Lit(Vec4(0.8f, 0.2f, 0.2f, 1.f)), Lit(Vec4(0.2f, 0.8f, 0.2f, 1.f))};

    renderer->RenderFrame();
    EXPECT_EQ(renderer->lastFrameStats().shadowCasters, oneMeshCasters);
    EXPECT_NEAR(GroundAt(Vec3(0.f, 0.f, 2.f)), whole, 4);

    r->sharedMaterials[1]->SetFloat("_Opacity", 0.5f);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->lastFrameStats().shadowCasters, oneMeshCasters + 1);
}

TEST_P(SunShadowGL, AFadingObjectCastsAThinnerDitheredShadow) {
    renderer->RenderFrame();
    const int full = GroundAt(Vec3(0.f, 0.f, 2.f));
    const int open = GroundAt(Vec3(-3.f, 0.f, 2.f));
    // Average a patch: the dither drops texels in a 4x4 pattern.
    auto patch = [&] {
        const Vec3 s = camera->WorldToScreenPoint(Vec3(0.f, 0.f, 2.f));
        const auto px = renderer->ReadPixels(static_cast<int>(s.x) - 2, static_cast<int>(s.y) - 2, 5, 5);
        int sum = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) sum += px[i];
        return sum / 25;
    };
    box->GetComponent<RendererComponent>()->material()->SetFloat("_Opacity", 0.5f);
    renderer->RenderFrame();
    const int half = patch();
    EXPECT_GT(half, full + 15) << "half-faded shadow " << half << ", full " << full;
    EXPECT_LT(half, open - 15) << "half-faded shadow " << half << ", open ground " << open;
    box->GetComponent<RendererComponent>()->material()->SetFloat("_Opacity", 0.f);
    renderer->RenderFrame();
    EXPECT_NEAR(patch(), open, 8);
}

// A wreck's stand-in: drawn nowhere on screen, its shadow thinning out as the wreck fades.
TEST_P(SunShadowGL, AShadowProxyCastsOnlyItsShadowWhichThinsWithItsFade) {
    auto proxy = Material::Create("Korvanth/ShadowProxy");
    ASSERT_TRUE(proxy);
    auto* r = box->GetComponent<RendererComponent>();
    r->SetSharedMaterial(proxy);
    const Vec3 top = camera->WorldToScreenPoint(Vec3(0.f, 2.f, 0.f));
    auto shadowPatch = [&] {
        const Vec3 s = camera->WorldToScreenPoint(Vec3(0.f, 0.f, 2.f));
        const auto px = renderer->ReadPixels(static_cast<int>(s.x) - 3, static_cast<int>(s.y) - 3, 7, 7);
        int sum = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) sum += px[i];
        return sum / 49;
    };
    renderer->RenderFrame();
    const int open = GroundAt(Vec3(-3.f, 0.f, 2.f));
    const int full = shadowPatch();
    // Where the box's top would be, the ground behind it shows: grey, neither the box's red nor white.
    const auto seen = Pixel(static_cast<int>(top.x), static_cast<int>(top.y));
    EXPECT_NEAR(seen[0], seen[1], 6) << "red " << int(seen[0]) << ", green " << int(seen[1]);
    EXPECT_LT(seen[0], 250);
    std::vector<int> patches = {full};
    for (const float fade : {0.5f, 0.1f, 0.f}) {
        r->material()->SetFloat("_Opacity", fade);
        renderer->RenderFrame();
        patches.push_back(shadowPatch());
    }
    EXPECT_LT(full, open - 60) << "solid proxy shadow " << full << ", open ground " << open;
    EXPECT_GT(patches[1], full + 15) << "at 0.5: " << patches[1] << ", at 1: " << full;
    EXPECT_GT(patches[2], patches[1] + 15) << "at 0.1: " << patches[2] << ", at 0.5: " << patches[1];
    EXPECT_LT(patches[2], open);
    EXPECT_NEAR(patches[3], open, 8);
}

TEST_P(SunShadowGL, ASunBelowTheHorizonOrAQualityChangeRebuildsOrDropsTheMap) {
    renderer->RenderFrame();
    ASSERT_TRUE(renderer->shadowMap());
    EXPECT_EQ(renderer->shadowMap()->width(), 512);
    pipeline->shadowResolution = 1024;
    renderer->RenderFrame();
    EXPECT_EQ(renderer->shadowMap()->width(), 1024);
    light->intensity = 0.f;
    renderer->RenderFrame();
    EXPECT_EQ(renderer->lastFrameStats().shadowCasters, 0);
    EXPECT_FALSE(Shader::IsKeywordEnabled("_SHADOWS_ON"));
}

// The faces a sphere turns to the sun, high or low, keep their full light with shadows on, from the first
// frame (the sphere alone, so it is the first thing drawn, its material's textures made on the way), while
// the box still shadows the ground and the open ground keeps its light.
TEST_P(SunShadowGL, ALitSphereIsNotDarkenedByItsOwnShadow) {
    const Vec3 centre(0.f, 1.5f, -5.f);
    constexpr float kRadius = 1.5f;
    GameObject& ball = Model::CreatePrimitive(PrimitiveType::Sphere, "Ball", nullptr, Lit(Vec4(0.8f)));
    ball.transform().SetPosition(centre);
    ball.transform().SetLocalScale(Vec3(2.f * kRadius));
    for (const float elevation : {45.f, 12.f}) {
        SCOPED_TRACE(elevation);
        light->transform().SetRotation(math::Euler(elevation, 0.f, 0.f));
        const Vec3 toSun = -light->Direction();
        // Close up on the sunlit side; the same points with shadows on and off.
        const Vec3 eye = centre + glm::normalize(toSun + Vec3(0.6f, 0.2f, 0.f)) * 6.f;
        camera->transform().SetPosition(eye);
        camera->transform().LookAt(centre);
        std::vector<std::pair<int, int>> points;
        for (int a = 0; a < 24; ++a) {
            for (int b = 1; b < 12; ++b) {
                const float phi = 6.2831853f * static_cast<float>(a) / 24.f;
                const float theta = 3.1415927f * static_cast<float>(b) / 12.f;
                const Vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi));
                const Vec3 p = centre + n * kRadius;
                if (glm::dot(n, toSun) < 0.1f || glm::dot(n, glm::normalize(eye - p)) < 0.35f) continue;
                const Vec3 s = camera->WorldToScreenPoint(p);
                points.emplace_back(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
            }
        }
        ASSERT_GT(points.size(), 20u);
        ground->SetActive(false);
        box->SetActive(false);
        pipeline->shadowDistance = 40.f;
        renderer->RenderFrame();
        ASSERT_GT(renderer->lastFrameStats().shadowCasters, 0);
        std::vector<int> shadowed;
        for (auto [x, y] : points) shadowed.push_back(Pixel(x, y)[0]);
        pipeline->shadowDistance = 0.f;
        renderer->RenderFrame();
        int worst = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int open = Pixel(points[i].first, points[i].second)[0];
            worst = std::max(worst, open - shadowed[i]);
        }
        EXPECT_LE(worst, 6) << "a sunlit point of the sphere lost that much of its light to its own shadow";

        ground->SetActive(true);
        box->SetActive(true);
        camera->transform().SetPosition(Vec3(8.f, 12.f, 0.f));
        camera->transform().LookAt(Vec3(0.f, 0.f, 2.f));
        renderer->RenderFrame();
        const int unshadowed = GroundAt(Vec3(-3.f, 0.f, 2.f));
        pipeline->shadowDistance = 40.f;
        renderer->RenderFrame();
        const int behind = GroundAt(Vec3(0.f, 0.f, 2.f)), beside = GroundAt(Vec3(-3.f, 0.f, 2.f));
        EXPECT_LT(behind, beside - 25) << "the box's shadow";
        EXPECT_NEAR(beside, unshadowed, 6) << "open ground in the sun";
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, SunShadowGL,
                         ::testing::Values(ContextApi::OpenGL33Core, ContextApi::OpenGLES30), ApiName);

TEST(ShadowFit, CoversTheViewUpToTheShadowDistanceAndSnapsToTexels) {
    const Mat4 view = glm::lookAt(Vec3(0.f, 10.f, 0.f), Vec3(0.f, 0.f, 30.f), Vec3(0.f, 1.f, 0.f));
    const Mat4 proj = glm::perspective(glm::radians(60.f), 16.f / 9.f, 0.3f, 1000.f);
    const Vec3 down45 = glm::normalize(Vec3(0.f, -1.f, 1.f));
    const ShadowFit a = FitShadowToView(view, proj, 0.3f, 1000.f, 50.f, down45, 1024);
    ASSERT_TRUE(a.valid);
    // The radius holds the frustum slice, not the whole far plane.
    EXPECT_GT(a.radius, 25.f);
    EXPECT_LT(a.radius, 80.f);
    EXPECT_FLOAT_EQ(a.texelWorld, 2.f * a.radius / 1024.f);
    // Every point of the view within the distance lands inside the map.
    const Mat4 inv = glm::inverse(proj * view);
    for (float x : {-1.f, 0.f, 1.f}) {
        for (float y : {-1.f, 1.f}) {
            Vec4 n = inv * Vec4(x, y, -1.f, 1.f), f = inv * Vec4(x, y, 1.f, 1.f);
            const Vec3 np = Vec3(n) / n.w, fp = Vec3(f) / f.w;
            const Vec3 p = np + glm::normalize(fp - np) * 40.f;
            const Vec4 c = a.projection * a.view * Vec4(p, 1.f);
            EXPECT_LE(std::abs(c.x), 1.f);
            EXPECT_LE(std::abs(c.y), 1.f);
            EXPECT_LE(std::abs(c.z), 1.f);
        }
    }
    // Moving the camera by less than a texel sideways leaves the map where it was (no shimmer); the light's
    // x axis is world x here.
    const Mat4 moved = glm::translate(view, Vec3(-a.texelWorld * 0.3f, 0.f, 0.f));
    const ShadowFit b = FitShadowToView(moved, proj, 0.3f, 1000.f, 50.f, down45, 1024);
    const Vec4 o1 = a.view * Vec4(0.f, 0.f, 0.f, 1.f), o2 = b.view * Vec4(0.f, 0.f, 0.f, 1.f);
    const float shift = std::abs(o1.x - o2.x);
    EXPECT_TRUE(shift < 1e-3f || std::abs(shift - a.texelWorld) < 1e-3f) << shift;
    // Nothing to fit: a distance inside the near plane, or no map.
    EXPECT_FALSE(FitShadowToView(view, proj, 0.3f, 1000.f, 0.f, down45, 1024).valid);
    EXPECT_FALSE(FitShadowToView(view, proj, 0.3f, 1000.f, 50.f, down45, 0).valid);
    // A sun straight down still gives a usable light space.
    EXPECT_TRUE(FitShadowToView(view, proj, 0.3f, 1000.f, 50.f, Vec3(0.f, -1.f, 0.f), 1024).valid);
}

}  // namespace
}  // namespace engine::render::test
