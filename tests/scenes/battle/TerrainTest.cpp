/*
 * Builds the showcase terrain at a low resolution and checks the generated objects as plain data.
 * Every ground vertex is compared with TerrainHeight, the same function that then measures the
 * ridge against the plain. Vertex colours are averaged over a stretch of road and a patch of
 * field, and the collider and vegetation children are checked against the meshes they go with.
 */
#include "scenes/battle/Terrain.h"

#include <gtest/gtest.h>

#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace scenes::battle {
namespace {

using engine::Vec3;
using engine::Vec4;

class TerrainTest : public testing_support::EngineTest {};

// Sum of the colour channels without alpha, so white gives 3 and differences are three times the
// average channel's.
float Brightness(const Vec4& c) { return c.x + c.y + c.z; }

TEST_F(TerrainTest, GroundFollowsTheHeightWithPaleRoadsARidgeAndUpwardFaces) {
    TerrainLayout layout = ShowcaseTerrain();
    // 60 cells a side need 61 vertices a side, 3721 in all, which keeps the loop below short.
    layout.resolution = 60;
    engine::GameObject& root = engine::GameObject::Create("Battlefield");
    BuildTerrain(root, layout);
    engine::Transform* ground = root.transform().Find("Ground");
    ASSERT_NE(ground, nullptr);
    const engine::render::Mesh* mesh =
        ground->gameObject().GetComponent<engine::render::MeshRenderer>()->mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->vertices.size(), 61u * 61u);
    ASSERT_EQ(mesh->colors.size(), mesh->vertices.size());
    EXPECT_NEAR(mesh->bounds().size().x, layout.size, 1e-3f);

    float roadLight = 0.f, fieldLight = 0.f;
    int roads = 0, fields = 0;
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vec3& v = mesh->vertices[i];
        EXPECT_NEAR(v.y, TerrainHeight(layout, v.x, v.z), 1e-4f);
        EXPECT_GT(mesh->normals[i].y, 0.5f) << "gentle relief faces up";
        const Vec4& c = mesh->colors[i];
        EXPECT_LT(c.y, c.x + 0.1f) << "no bright saturated green";
        // Vertices on the road that runs through the origin, and well off every road.
        if (std::abs(v.z) < 2.f && std::abs(v.x) < 60.f) roadLight += Brightness(c), ++roads;
        // The field sample is the patch with x from -150 to -90 and z from 16 to 24.
        if (std::abs(v.z - 20.f) < 4.f && std::abs(v.x + 120.f) < 30.f) fieldLight += Brightness(c), ++fields;
    }
    // Both averages below divide by these counts, so an empty sample must end the test here.
    ASSERT_GT(roads, 0);
    ASSERT_GT(fields, 0);
    // 0.2 on the summed scale is about 0.07 a channel.
    EXPECT_GT(roadLight / roads, fieldLight / fields + 0.2f);

    // The ridge stands well above the plain, and the collider is the ground itself.
    const engine::Vec2 mid = (layout.ridgeFrom + layout.ridgeTo) * 0.5f;
    EXPECT_GT(TerrainHeight(layout, mid.x, mid.y),
              TerrainHeight(layout, 0.f, -150.f) + layout.ridgeHeight * 0.5f);
    const auto* collider = ground->gameObject().GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    // Three indices make a triangle, so equal counts mean that no drawn face lacks a collision
    // face.
    EXPECT_EQ(collider->TriangleCount() * 3, static_cast<int>(mesh->indices.size()));

    // Hedges and copses are a few patch models, each a draw per paint, so the view culls what it can't see.
    int patches = 0;
    for (int i = 0; i < root.transform().childCount(); ++i) {
        engine::Transform* child = root.transform().GetChild(i);
        // rfind from position 0 can match only at the start, so this is a prefix test that skips
        // the ground and other children.
        if (child->gameObject().name.rfind("Vegetation", 0) != 0) continue;
        ++patches;
        EXPECT_LE(child->gameObject().GetComponent<engine::render::MeshRenderer>()->mesh()->subMeshCount(),
                  3);
    }
    EXPECT_GE(patches, 2);
    EXPECT_LE(patches, 9);
}

}  // namespace
}  // namespace scenes::battle
