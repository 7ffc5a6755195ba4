#include "scenes/battle/UnitVisuals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/WorldMath.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/GameObject.h"
#include "scenes/battle/BattlePalette.h"
#include "scenes/battle/ModelKit.h"
#include "tests/support/EngineFixture.h"

namespace scenes::battle {
namespace {

using engine::Vec3;
namespace render = engine::render;

class UnitVisualsTest : public testing_support::EngineTest {};

std::vector<render::MeshRenderer*> Renderers(engine::GameObject& root) {
    return root.GetComponentsInChildren<render::MeshRenderer>();
}

// Compares material pointers, not colours: a separate material with the same colour would not
// count as using the paint.
bool Uses(engine::GameObject& root, Paint paint) {
    const auto material = PaintMaterial(paint);
    for (auto* r : Renderers(root)) {
        if (std::find(r->sharedMaterials.begin(), r->sharedMaterials.end(), material) !=
            r->sharedMaterials.end())
            return true;
    }
    return false;
}

// The model's extent in its own axes, over every renderer, ignoring the ground shadow.
engine::render::Bounds ModelBounds(engine::GameObject& root) {
    engine::render::Bounds total;
    bool first = true;
    for (auto* r : Renderers(root)) {
        engine::render::Bounds b = r->bounds();
        // The first box replaces the default one, so whatever a default Bounds covers can't widen
        // the result.
        if (first) total = b, first = false;
        total.Encapsulate(b);
    }
    return total;
}

struct ModelCase {
    const char* name;
    std::function<void(engine::GameObject&)> build;
    Vec3 size;     // expected extent, metres (x, y, z), within 15 %
    int maxDraws;  // the plain paints in one draw, each accent and the ground shadow in one more
    Paint accent;  // the side's colour it must show
    bool hitBox;
};

const std::vector<ModelCase>& Models() {
    static const std::vector<ModelCase> cases = {
        {"ally soldier",
         [](engine::GameObject& g) { BuildSoldierVisual(g, Side::Ally); },
         {0.8f, 1.78f, 1.23f},
         3,
         Paint::AllyBlue,
         true},
        {"enemy soldier",
         [](engine::GameObject& g) { BuildSoldierVisual(g, Side::Enemy); },
         {0.8f, 1.75f, 1.23f},
         3,
         Paint::EnemyRed,
         true},
        // The tank's length runs from its tail to the barrel's muzzle, 4 m past the hull; two of its
        // draws are the hull's and the turret's shadow proxies.
        {"tank", BuildTankVisual, {4.6f, 2.5f, 9.6f}, 7, Paint::EnemyRed, true},
        {"armoured vehicle", BuildArmouredVehicleVisual, {4.f, 2.5f, 7.8f}, 5, Paint::AllyBlue, true},
    };
    return cases;
}

TEST_F(UnitVisualsTest, UnitsHaveTheirSizeFewDrawsTheirSidesAccentAndAHitBox) {
    for (const auto& c : Models()) {
        SCOPED_TRACE(c.name);
        engine::GameObject& root = engine::GameObject::Create(c.name);
        c.build(root);
        EXPECT_LE(CountDrawCalls(root), c.maxDraws);
        // The lower limit catches a builder that leaves almost nothing to draw, which the upper
        // limit alone would accept.
        EXPECT_GE(CountDrawCalls(root), 2);
        const Vec3 size = ModelBounds(root).size();
        // The tolerance scales with each axis: the tank's 9.6 m length may be off by 1.44 m, so
        // 8.16 to 11.04 m passes.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], c.size[i] * 0.15f) << "axis " << i;
        EXPECT_GE(ModelBounds(root).min().y, -0.01f);  // stands on its origin
        EXPECT_TRUE(Uses(root, c.accent));
        const Paint other = c.accent == Paint::AllyBlue ? Paint::EnemyRed : Paint::AllyBlue;
        EXPECT_FALSE(Uses(root, other)) << "friend and foe must not share an accent";
        EXPECT_EQ(root.GetComponent<engine::BoxCollider>() != nullptr, c.hitBox);
        // The muzzle is either a direct child or sits under the turret, so that it turns with it;
        // either place will do.
        EXPECT_TRUE(root.transform().Find("Muzzle") || root.transform().Find("Turret/Muzzle"));
    }
}

TEST_F(UnitVisualsTest, TheTankBarrelIsFourMetresOnATurretThatTurnsAndTheMuzzleIsAtItsTip) {
    engine::GameObject& tank = engine::GameObject::Create("Tank");
    BuildTankVisual(tank);
    engine::Transform* turret = tank.transform().Find("Turret");
    ASSERT_NE(turret, nullptr);
    engine::Transform* muzzle = turret->Find("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    const render::Mesh* top = turret->gameObject().GetComponent<render::MeshRenderer>()->mesh();
    ASSERT_NE(top, nullptr);
    // The barrel reaches 4 m and more past the turret ring's edge, and the muzzle sits at its end.
    EXPECT_GT(top->bounds().max().z - 1.3f, 4.f);
    EXPECT_NEAR(muzzle->localPosition().z, top->bounds().max().z, 0.1f);
    // Turning the turret turns the muzzle with it.
    turret->SetLocalRotation(engine::math::Euler(0.f, 90.f, 0.f));
    // A yaw of 90 degrees carries local +z onto world +x. The tank stands at the origin, so the
    // muzzle's forward distance of more than 5 m must now show up in x; a muzzle that didn't
    // follow the turret would stay near x = 0.
    EXPECT_GT(muzzle->position().x, 4.f);
}

TEST_F(UnitVisualsTest, ModelsOfOneColourShareItsMaterial) {
    engine::GameObject& a = engine::GameObject::Create("A");
    engine::GameObject& b = engine::GameObject::Create("B");
    BuildSoldierVisual(a, Side::Enemy);
    BuildTankVisual(b);
    const auto red = PaintMaterial(Paint::EnemyRed);
    EXPECT_TRUE(Uses(a, Paint::EnemyRed));
    EXPECT_TRUE(Uses(b, Paint::EnemyRed));
    // Held by the two models and this test only: one material, not one per model.
    long holders = red.use_count();
    // A minimum, not an exact count, since any further owner of the pointer would be counted too.
    // `red` is one holder and each model's material list adds at least one.
    EXPECT_GE(holders, 3);
    EXPECT_EQ(PaintMaterial(Paint::EnemyRed), red);
}

TEST_F(UnitVisualsTest, RepeatedModelsShareOneMeshAndDifferentShapesDoNot) {
    engine::GameObject& a = engine::GameObject::Create("A");
    engine::GameObject& b = engine::GameObject::Create("B");
    BuildTracerVisual(a);
    BuildTracerVisual(b);
    // Pointer equality: the two tracers must hold the very same mesh object, not two equal ones.
    EXPECT_EQ(a.GetComponent<render::MeshRenderer>()->mesh(), b.GetComponent<render::MeshRenderer>()->mesh());
    engine::GameObject& shortWall = engine::GameObject::Create("Short");
    engine::GameObject& longWall = engine::GameObject::Create("Long");
    BuildSandbagsVisual(shortWall, 3.f);
    BuildSandbagsVisual(longWall, 8.f);
    const render::Mesh* shortMesh = shortWall.GetComponent<render::MeshRenderer>()->mesh();
    const render::Mesh* longMesh = longWall.GetComponent<render::MeshRenderer>()->mesh();
    ASSERT_NE(shortMesh, longMesh);
    // The lengths asked for differ by 8 - 3 = 5 m, so requiring 4 m leaves 1 m of slack for how
    // the bags fill a wall.
    EXPECT_GT(longMesh->bounds().size().x, shortMesh->bounds().size().x + 4.f);
}

TEST_F(UnitVisualsTest, AScorchedUnitIsAllScorchedButItsShadow) {
    engine::GameObject& intact = engine::GameObject::Create("Intact");
    BuildTankVisual(intact);
    engine::GameObject& tank = engine::GameObject::Create("Wreck");
    BuildTankVisual(tank);
    const int draws = CountDrawCalls(tank);
    ApplyScorchedLook(tank);
    EXPECT_EQ(CountDrawCalls(tank), draws);
    const auto scorched = PaintMaterial(Paint::Scorched);
    const auto shadow = PaintMaterial(Paint::BlobShadow);
    int shadows = 0;
    int proxies = 0;
    for (auto* r : Renderers(tank)) {
        if (r->gameObject().name.find("_Proxy") != std::string::npos) {
            // The wreck's shadow casters stay casters.
            ++proxies;
            for (const auto& m : r->sharedMaterials) EXPECT_EQ(m->shader()->name(), "Korvanth/ShadowProxy");
            continue;
        }
        for (const auto& m : r->sharedMaterials) {
            EXPECT_TRUE(m == scorched || m == shadow);
            shadows += m == shadow;
        }
    }
    EXPECT_EQ(shadows, 1);
    EXPECT_EQ(proxies, 2);
    EXPECT_FALSE(Uses(tank, Paint::EnemyRed));
    EXPECT_TRUE(Uses(intact, Paint::EnemyRed)) << "the other tank of the same mesh keeps its colours";
}

// The vertex colours the triangles of one sub-mesh use, each once.
std::vector<engine::Vec4> SubMeshColours(const render::Mesh& mesh, int submesh) {
    std::vector<engine::Vec4> seen;
    const render::SubMesh sm = mesh.GetSubMesh(submesh);
    for (std::uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; ++i) {
        const engine::Vec4 c = mesh.colors.at(mesh.indices.at(i));
        if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
    return seen;
}

TEST_F(UnitVisualsTest, PlainPaintsShareOneDrawInTheirVertexColoursAndGlowingOnesKeepTheirOwn) {
    ModelKit kit;
    kit.Box(Paint::EnemyGreen, Vec3(0.f, 0.5f, 0.f), Vec3(2.f, 1.f, 3.f));
    kit.Box(Paint::EnemyRed, Vec3(0.f, 1.2f, 0.f), Vec3(0.4f));
    kit.Cylinder(Paint::Gunmetal, Vec3(0.f, 1.2f, 1.f), 0.1f, 2.f, Vec3(90.f, 0.f, 0.f));
    kit.Box(Paint::EnemyDark, Vec3(0.f, 1.f, -1.f), Vec3(1.f));
    kit.BlobShadow(3.f, 4.f);
    const render::MergedMesh baked = kit.Bake("PaletteCase");
    ASSERT_NE(baked.mesh, nullptr);
    // Three plain paints in one sub-mesh; the glowing accent and the blended shadow apart.
    ASSERT_EQ(baked.materials.size(), 3u);
    ASSERT_EQ(baked.mesh->subMeshCount(), 3);
    EXPECT_EQ(baked.materials[0], PaletteMaterial());
    EXPECT_EQ(baked.materials[1], PaintMaterial(Paint::EnemyRed));
    EXPECT_EQ(baked.materials[2], PaintMaterial(Paint::BlobShadow));
    // The palette is white, so the vertices show each paint's own colour, and the lit result is the same
    // as the paint's material on white vertices.
    const auto base = render::PropertyId("_BaseColor");
    EXPECT_EQ(PaletteMaterial()->GetColor(base), engine::Vec4(1.f));
    std::vector<engine::Vec4> expected;
    for (Paint p : {Paint::EnemyGreen, Paint::Gunmetal, Paint::EnemyDark})
        expected.push_back(PaintMaterial(p)->GetColor(base));
    EXPECT_EQ(SubMeshColours(*baked.mesh, 0), expected);
    EXPECT_EQ(SubMeshColours(*baked.mesh, 1), std::vector<engine::Vec4>{engine::Vec4(1.f)});
}

TEST_F(UnitVisualsTest, TheScorchedLookIgnoresThePaintsInTheVertices) {
    // One colour over the whole wreck: its material takes none of the vertex colours, every other lit one
    // all of them.
    const auto weight = render::PropertyId("_VertexColor");
    EXPECT_EQ(PaintMaterial(Paint::Scorched)->GetFloat(weight), 0.f);
    EXPECT_EQ(PaletteMaterial()->GetFloat(weight), 1.f);
    EXPECT_EQ(PaintMaterial(Paint::EnemyRed)->GetFloat(weight), 1.f);
}

TEST_F(UnitVisualsTest, PropsAndProjectilesDrawInAFewCalls) {
    struct Case {
        const char* name;
        std::function<void(engine::GameObject&)> build;
        int maxDraws;
        bool trail;
    };
    const Case cases[] = {
        {"barrel", BuildBarrelVisual, 2, false},
        {"shed", BuildShedVisual, 2, false},
        {"sandbags", [](engine::GameObject& g) { BuildSandbagsVisual(g, 4.f); }, 2, false},
        {"tracer", BuildTracerVisual, 1, false},
        {"rocket", BuildRocketVisual, 2, true},
        {"guided rocket", BuildGuidedRocketVisual, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& root = engine::GameObject::Create(c.name);
        c.build(root);
        EXPECT_GE(CountDrawCalls(root), 1);
        EXPECT_LE(CountDrawCalls(root), c.maxDraws);
        EXPECT_EQ(root.GetComponent<engine::render::TrailRenderer>() != nullptr, c.trail);
    }
}

}  // namespace
}  // namespace scenes::battle
