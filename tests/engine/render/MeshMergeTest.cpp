/*
 * Merges lists of mesh parts, each with a matrix, a material and a tint, and checks the single
 * mesh that comes back. Parts sharing a material become one sub-mesh, at the same position as that
 * material in the materials list, with matrices and tints baked into the vertex data.
 * InsideOutTriangles is the common check that a transform has not set the winding at odds with the
 * normals. Parts that cannot be merged are left out with a log message.
 */
#include "engine/render/MeshMerge.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "tests/support/EngineFixture.h"

namespace engine::render {
namespace {

// Both materials use the same shader, so grouping has to go by material and not by shader.
class MeshMergeTest : public testing_support::EngineTest {
protected:
    std::shared_ptr<Material> a = Material::Create("Korvanth/Lit", "A");
    std::shared_ptr<Material> b = Material::Create("Korvanth/Lit", "B");
    std::shared_ptr<const Mesh> box = Mesh::CreateBox(Vec3(1.f));
};

// Triangles whose edge cross product points against their vertex normals (faces turned inside out).
int InsideOutTriangles(const Mesh& mesh) {
    int against = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto i0 = mesh.indices[i], i1 = mesh.indices[i + 1], i2 = mesh.indices[i + 2];
        // The sum of the three vertex normals stands for the face's direction. A zero dot product,
        // as from a triangle without area, is not counted.
        const Vec3 g =
            glm::cross(mesh.vertices[i1] - mesh.vertices[i0], mesh.vertices[i2] - mesh.vertices[i0]);
        if (glm::dot(g, mesh.normals[i0] + mesh.normals[i1] + mesh.normals[i2]) < 0.f) ++against;
    }
    return against;
}

TEST_F(MeshMergeTest, GroupsPartsIntoOneSubMeshPerMaterialInFirstUseOrder) {
    const Mat4 left = glm::translate(Mat4(1.f), Vec3(-3.f, 0.f, 0.f));
    const Mat4 right = glm::translate(Mat4(1.f), Vec3(3.f, 0.f, 0.f));
    // The scale applies first, then the move: y -0.5..0.5 becomes -2..2 and then 0..4.
    const Mat4 tall = glm::scale(glm::translate(Mat4(1.f), Vec3(0.f, 2.f, 0.f)), Vec3(1.f, 4.f, 1.f));
    // The materials come as b, a, b, so the third part has to join the first one's group: b gets
    // two boxes of indices from 0, and a gets one box after them.
    const MergedMesh merged = MergeByMaterial(
        {{box, left, b, Vec4(1.f)}, {box, tall, a, Vec4(1.f, 0.f, 0.f, 1.f)}, {box, right, b, Vec4(1.f)}},
        "Three");

    ASSERT_EQ(merged.materials.size(), 2u);
    EXPECT_EQ(merged.materials[0], b);
    EXPECT_EQ(merged.materials[1], a);
    const Mesh& m = *merged.mesh;
    EXPECT_EQ(m.name, "Three");
    ASSERT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.GetSubMesh(0).indexCount, 2 * box->indices.size());
    EXPECT_EQ(m.GetSubMesh(1).firstIndex, 2 * box->indices.size());
    EXPECT_EQ(m.GetSubMesh(1).indexCount, box->indices.size());
    EXPECT_EQ(m.vertices.size(), 3 * box->vertices.size());
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f);

    // Placed by their matrices: the boxes span x -3.5..3.5 and the tall one y 0..4.
    EXPECT_NEAR(m.bounds().min().x, -3.5f, 1e-4f);
    EXPECT_NEAR(m.bounds().max().x, 3.5f, 1e-4f);
    EXPECT_NEAR(m.bounds().min().y, -0.5f, 1e-4f);
    EXPECT_NEAR(m.bounds().max().y, 4.f, 1e-4f);
    // Every index of the second sub-mesh is a vertex of the tall box, tinted red.
    const SubMesh tallSub = m.GetSubMesh(1);
    for (std::uint32_t i = tallSub.firstIndex; i < tallSub.firstIndex + tallSub.indexCount; ++i) {
        const std::uint32_t v = m.indices[i];
        ASSERT_LT(v, m.vertices.size());
        EXPECT_EQ(m.colors[v], Vec4(1.f, 0.f, 0.f, 1.f));
        // The other two boxes start at 2.5 from the middle, so an index reaching into their
        // vertices would fail here.
        EXPECT_NEAR(m.vertices[v].x, 0.f, 0.5001f);
    }
    EXPECT_EQ(InsideOutTriangles(m), 0);
}

TEST_F(MeshMergeTest, MirroredAndSquashedPartsKeepTheirFacesOutward) {
    // The determinant is -1: mirroring reverses the winding, so the merge has to turn the
    // triangles round. The squash below has 3 * 0.2 * 1 = 0.6, which is positive, and its
    // triangles must stay as they are.
    const Mat4 mirrored = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));
    const Mat4 squashed = glm::scale(glm::rotate(Mat4(1.f), 0.7f, Vec3(0.f, 1.f, 0.f)), Vec3(3.f, 0.2f, 1.f));
    auto sphere = Mesh::CreateSphere(0.5f, 12, 8);
    const MergedMesh merged =
        MergeByMaterial({{box, mirrored, a, Vec4(1.f)}, {sphere, squashed, a, Vec4(1.f)}});
    ASSERT_EQ(merged.materials.size(), 1u);
    EXPECT_EQ(InsideOutTriangles(*merged.mesh), 0);
    // Normals stay perpendicular to the squashed surface: outward from the centre.
    for (std::size_t i = box->vertices.size(); i < merged.mesh->vertices.size(); ++i) {
        EXPECT_GE(glm::dot(merged.mesh->normals[i], merged.mesh->vertices[i]), -1e-4f);
    }
}

TEST_F(MeshMergeTest, LeavesOutPartsWithoutMeshOrMaterialOrTrianglesAndSaysSo) {
    auto lines = std::make_shared<Mesh>();
    lines->name = "Lines";
    lines->vertices = {Vec3(0.f), Vec3(1.f)};
    lines->indices = {0, 1};
    lines->subMeshes = {SubMesh{0, 2, Topology::Lines}};
    const MergedMesh merged = MergeByMaterial({{nullptr, Mat4(1.f), a, Vec4(1.f)},
                                               {box, Mat4(1.f), nullptr, Vec4(1.f)},
                                               {lines, Mat4(1.f), b, Vec4(1.f)},
                                               {box, Mat4(1.f), a, Vec4(1.f)}},
                                              "Partial");
    // Of the four parts only the last is usable, so exactly one box's indices remain.
    EXPECT_EQ(merged.mesh->indices.size(), box->indices.size());
    EXPECT_TRUE(log.Contains("MergeByMaterial: a part of 'Partial' has no mesh, left out"));
    EXPECT_TRUE(log.Contains("MergeByMaterial: a part of 'Partial' has no material, left out"));
    EXPECT_TRUE(log.Contains("MergeByMaterial: 'Lines' has a sub-mesh that is not triangles, left out"));
    // The line mesh's material gave no triangles: no empty sub-mesh to draw.
    ASSERT_EQ(merged.materials.size(), 1u);
    EXPECT_EQ(merged.materials[0], a);
    EXPECT_EQ(merged.mesh->subMeshCount(), 1);
}

}  // namespace
}  // namespace engine::render
