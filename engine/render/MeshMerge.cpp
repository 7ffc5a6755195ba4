/*
 * Bakes placed, tinted meshes into a single mesh, grouped by material. MergeByMaterial finds each
 * usable part a slot for its material, and AppendPart adds the part's vertices to the shared
 * arrays while its triangles go to that slot's own index list. The lists are joined only at the
 * end, so that each material kept has one contiguous index range.
 */
#include "engine/render/MeshMerge.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

namespace {

Vec3 TransformNormal(const glm::mat3& m, const Vec3& n) {
    const Vec3 t = m * n;
    const float len = glm::length(t);
    return len > 1e-8f ? t / len : Vec3(0.f, 1.f, 0.f);
}

// Appends the vertices of `part` to `out` and its triangles, renumbered, to `indices`.
void AppendPart(const MeshPart& part, Mesh& out, std::vector<std::uint32_t>& indices) {
    const Mesh& src = *part.mesh;
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    const auto count = static_cast<std::uint32_t>(src.vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with
    // scale (2, 1, 1) a normal along (1, 1, 0) becomes one along (0.5, 1, 0).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.transform));
    for (std::uint32_t i = 0; i < count; ++i) {
        out.vertices.push_back(Vec3(part.transform * Vec4(src.vertices[i], 1.f)));
        out.normals.push_back(
            TransformNormal(normalMatrix, i < src.normals.size() ? src.normals[i] : Vec3(0.f, 1.f, 0.f)));
        out.uv.push_back(i < src.uv.size() ? src.uv[i] : Vec2(0.f));
        out.colors.push_back((i < src.colors.size() ? src.colors[i] : Vec4(1.f)) * part.tint);
    }
    // A mirroring matrix turns the triangles' faces inside out: swap two corners to keep the front.
    const bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0.f;
    for (int s = 0; s < src.subMeshCount(); ++s) {
        const SubMesh sub = src.GetSubMesh(s);
        if (sub.topology != Topology::Triangles) {
            LogWarning("MergeByMaterial: '" + src.name + "' has a sub-mesh that is not triangles, left out");
            continue;
        }
        const std::uint32_t end = std::min<std::uint32_t>(sub.firstIndex + sub.indexCount,
                                                          static_cast<std::uint32_t>(src.indices.size()));
        // An incomplete last triple is ignored: a range of 7 indices gives two triangles.
        for (std::uint32_t i = sub.firstIndex; i + 2 < end; i += 3) {
            std::uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            // Checked before base is added, because index 10 of an 8-vertex mesh could otherwise
            // land on a vertex of another part.
            if (a >= count || b >= count || c >= count) continue;
            if (mirrored) std::swap(b, c);
            indices.push_back(base + a);
            indices.push_back(base + b);
            indices.push_back(base + c);
        }
    }
}

}  // namespace

MergedMesh MergeByMaterial(const std::vector<MeshPart>& parts, std::string name) {
    MergedMesh merged;
    merged.mesh = std::make_shared<Mesh>();
    Mesh& out = *merged.mesh;
    out.name = std::move(name);
    std::vector<std::vector<std::uint32_t>> perMaterial;
    for (const MeshPart& part : parts) {
        if (!part.mesh || !part.material) {
            LogWarning("MergeByMaterial: a part of '" + out.name + "' has no " +
                       (part.mesh ? "material" : "mesh") + ", left out");
            continue;
        }
        // Materials are compared by pointer, so two objects with equal values keep separate slots.
        // materials and perMaterial grow together and share the slot number.
        std::size_t slot = 0;
        while (slot < merged.materials.size() && merged.materials[slot] != part.material) ++slot;
        if (slot == merged.materials.size()) {
            merged.materials.push_back(part.material);
            perMaterial.emplace_back();
        }
        AppendPart(part, out, perMaterial[slot]);
    }
    // A material whose parts gave no triangles would cost an empty draw: drop it.
    std::vector<std::shared_ptr<Material>> used;
    for (std::size_t slot = 0; slot < perMaterial.size(); ++slot) {
        const auto& list = perMaterial[slot];
        if (list.empty()) continue;
        used.push_back(merged.materials[slot]);
        SubMesh sub;
        // Taken before the insert, as the range starts where the indices so far end. Lists of 36,
        // 0 and 6 indices give the sub-meshes (0, 36) and (36, 6), with two materials at matching
        // positions.
        sub.firstIndex = static_cast<std::uint32_t>(out.indices.size());
        sub.indexCount = static_cast<std::uint32_t>(list.size());
        out.indices.insert(out.indices.end(), list.begin(), list.end());
        out.subMeshes.push_back(sub);
    }
    merged.materials = std::move(used);
    out.MarkChanged();
    return merged;
}

}  // namespace engine::render
