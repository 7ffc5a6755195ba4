#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine::render {

class Material;
class Mesh;

// One piece of a composed model: a mesh placed by a matrix in the model's space, drawn with a material, its
// vertex colours multiplied by `tint`.
struct MeshPart {
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform{1.f};
    std::shared_ptr<Material> material;
    Vec4 tint{1.f};
};

// A baked model: one sub-mesh per distinct material, in the order the materials were first used.
struct MergedMesh {
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
};

// Bakes parts into one mesh so a composed model costs one draw per material instead of one per piece.
// Parts without a mesh or a material, and sub-meshes that are not triangles, are left out with a warning.
MergedMesh MergeByMaterial(const std::vector<MeshPart>& parts, std::string name = "Merged");

}  // namespace engine::render
