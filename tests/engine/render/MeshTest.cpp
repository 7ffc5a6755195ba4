/*
 * Checks built-in shapes, bounds arithmetic, composed models and the per-renderer material copies.
 * The shape and bounds tests work on plain data and need no scene. The model tests build game
 * objects, switch parts off and compare the world bounds worked out again from what remains; they
 * leave their objects standing, and the fixture's shutdown of the frame loop is the only cleanup.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/math/WorldMath.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {
namespace {

// A shape and the full extent of its mesh along x, y and z; 0 marks a flat axis, such as the
// plane's y.
struct PrimitiveCase {
    PrimitiveType type;
    Vec3 size;
};
constexpr PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Box, {1, 1, 1}},      {PrimitiveType::Plane, {10, 0, 10}},
    {PrimitiveType::Quad, {1, 1, 0}},     {PrimitiveType::Sphere, {1, 1, 1}},
    {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
    {PrimitiveType::Cone, {1, 1, 1}},
};

TEST(RenderMesh, PrimitivesHaveTheirSizeUnitNormalsAndFrontFacesWoundOneWay) {
    for (const auto& c : kPrimitives) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto mesh = Mesh::CreatePrimitive(c.type);
        ASSERT_FALSE(mesh->indices.empty());
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
        EXPECT_EQ(mesh->indices.size() % 3, 0u);
        const Vec3 size = mesh->bounds().size();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], 1e-3f) << "axis " << i;
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.f, 1e-3f);
        for (const Vec3& n : mesh->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-3f);
        // Clockwise seen from the front: the standard cross product of the edges points along the normals.
        // No triangle is a sliver of rounding noise (the coincident vertices at a pole or a tip): its winding
        // would be a coin toss that differs between compilers and architectures.
        int against = 0, slivers = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const auto a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
            ASSERT_LT(std::max({a, b, d}), mesh->vertices.size());
            const Vec3 e1 = mesh->vertices[b] - mesh->vertices[a], e2 = mesh->vertices[d] - mesh->vertices[a];
            const Vec3 g = glm::cross(e1, e2);
            const Vec3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[d];
            if (glm::dot(g, n) < 0.f) ++against;
            // The length of g is the longest edge times the height over it, so dividing by that
            // edge squared gives height over length. The check is therefore free of scale: a
            // sliver is a triangle whose height is under 1/10000 of its longest side.
            const float longest = std::max({glm::dot(e1, e1), glm::dot(e2, e2), glm::dot(e2 - e1, e2 - e1)});
            if (glm::length(g) < 1e-4f * longest) ++slivers;
        }
        EXPECT_EQ(against, 0);
        EXPECT_EQ(slivers, 0);
    }
}

// The shapes are centred on the origin, so an outward normal does not point back against its
// vertex position; the small allowance is for rounding. Plane and quad are left out because they
// are flat and have no inside.
TEST(RenderMesh, ClosedPrimitivesPointTheirNormalsOutward) {
    for (auto type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                      PrimitiveType::Capsule, PrimitiveType::Cone}) {
        auto mesh = Mesh::CreatePrimitive(type);
        for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
            EXPECT_GE(glm::dot(mesh->normals[i], mesh->vertices[i]), -1e-4f)
                << static_cast<int>(type) << " vertex " << i;
        }
    }
}

TEST(RenderBounds, EncapsulateAndTransform) {
    Bounds b(Vec3(0.f), Vec3(2.f));
    b.Encapsulate(Vec3(3.f, 0.f, 0.f));
    EXPECT_FLOAT_EQ(b.min().x, -1.f);
    EXPECT_FLOAT_EQ(b.max().x, 3.f);
    EXPECT_FLOAT_EQ(b.center.x, 1.f);
    b.Encapsulate(Bounds(Vec3(0.f, -5.f, 0.f), Vec3(0.f)));
    EXPECT_FLOAT_EQ(b.min().y, -5.f);
    EXPECT_TRUE(b.Contains(Vec3(2.f, -4.f, 0.5f)));
    EXPECT_FALSE(b.Contains(Vec3(2.f, -4.f, 1.5f)));

    // A unit box turned 45 degrees about Y covers sqrt(2) in x and z.
    Mat4 m = glm::mat4_cast(math::Euler(0.f, 45.f, 0.f));
    // glm stores matrices by column, so m[3] is the translation.
    m[3] = Vec4(10.f, 0.f, 0.f, 1.f);
    const Bounds t = Bounds(Vec3(0.f), Vec3(1.f)).Transformed(m);
    EXPECT_NEAR(t.size().x, std::sqrt(2.f), 1e-5f);
    EXPECT_NEAR(t.size().y, 1.f, 1e-5f);
    EXPECT_NEAR(t.center.x, 10.f, 1e-5f);
}

class RenderModel : public ::testing::Test {
protected:
    void TearDown() override { FrameLoop::Shutdown(); }
};

// The last field of a part is its parent's index, -1 for none. The barrel sits under part 1, the
// turret, whose z scale of 2 puts its centre at 1.5 * 2 = 3 and makes it 1 * 2 = 2 long, so it
// ends at z = 4. The hull ends at 5 / 2 = 2.5 and the turret at 1.
TEST_F(RenderModel, ComposedModelBoundsCoverEveryEnabledActivePart) {
    // The barrel hangs below the turret, so the turret's scale reaches it.
    const std::vector<ModelPart> parts = {
        {"Hull", PrimitiveType::Box, {0, 0.5f, 0}, {0, 0, 0}, {3, 1, 5}, {1, 1, 1, 1}, -1},
        {"Turret", PrimitiveType::Cylinder, {0, 1.25f, 0}, {0, 0, 0}, {2, 0.25f, 2}, {1, 1, 1, 1}, -1},
        {"Barrel", PrimitiveType::Box, {0, 0, 1.5f}, {0, 0, 0}, {0.1f, 0.8f, 1}, {1, 0, 0, 1}, 1},
    };
    GameObject& tank = Model::Build("Tank", parts);
    tank.transform().SetPosition(Vec3(100.f, 0.f, 0.f));
    bool found = false;
    Bounds b = Model::WorldBounds(tank, &found);
    ASSERT_TRUE(found);
    EXPECT_NEAR(b.min().x, 98.5f, 1e-4f);
    EXPECT_NEAR(b.max().z, 4.f, 1e-4f);  // the barrel reaches past the hull
    EXPECT_NEAR(b.max().y, 1.5f, 1e-4f);

    Transform* barrel = tank.transform().Find("Turret/Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_NEAR(barrel->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->color().y, 0.f, 1e-6f);
    // Parts drop out in two ways: an inactive object here, a disabled renderer on an active object
    // below.
    barrel->gameObject().SetActive(false);
    b = Model::WorldBounds(tank);
    EXPECT_NEAR(b.max().z, 2.5f, 1e-4f);

    tank.transform().Find("Hull")->gameObject().GetComponent<MeshRenderer>()->SetEnabled(false);
    b = Model::WorldBounds(tank);
    EXPECT_NEAR(b.max().z, 1.f, 1e-4f);
    EXPECT_NEAR(b.min().x, 99.f, 1e-4f);

    GameObject& empty = GameObject::Create("Empty");
    empty.transform().SetPosition(Vec3(1.f, 2.f, 3.f));
    // found is still true from the first call, so this also checks that it is written when there
    // is nothing to measure; the bounds then sit at the object's position.
    b = Model::WorldBounds(empty, &found);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(b.center.z, 3.f);
}

TEST_F(RenderModel, RendererMaterialIsAnInstanceMadeOnceSharedMaterialUntouched) {
    GameObject& a = Model::CreatePrimitive(PrimitiveType::Box);
    GameObject& b = Model::CreatePrimitive(PrimitiveType::Box);
    auto* ra = a.GetComponent<MeshRenderer>();
    auto* rb = b.GetComponent<MeshRenderer>();
    auto shared = ra->sharedMaterial();
    ASSERT_EQ(shared, rb->sharedMaterial());
    const Vec4 before = shared->color();

    // The first call gives this renderer its own copy, so changing the colour does not reach the
    // other box.
    Material* own = ra->material();
    own->SetColor(Vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(ra->material(), own);  // not copied again
    EXPECT_NE(ra->sharedMaterial(), shared);
    EXPECT_EQ(rb->sharedMaterial(), shared);
    EXPECT_EQ(shared->color(), before);

    // Keeps the first copy alive: were it freed, the next copy could land at the same address and
    // the pointer comparison would fail by chance.
    const auto keepOwn = ra->sharedMaterial();
    ra->SetSharedMaterial(shared);  // a new shared material makes the next access copy again
    EXPECT_NE(ra->material(), own);
    EXPECT_EQ(shared->color(), before);
}

}  // namespace
}  // namespace engine::render
