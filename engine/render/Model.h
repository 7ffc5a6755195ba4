#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace engine::render {

class Material;

// One part of a composed model: a primitive placed under the model's root (or under an earlier part).
struct ModelPart {
    std::string name;
    PrimitiveType shape = PrimitiveType::Box;
    Vec3 position{0.f};
    Vec3 eulerAngles{0.f};
    Vec3 scale{1.f};
    Vec4 color{1.f};
    int parent = -1;  // index of an earlier part, -1: the root
};

// Models built of parts: a parent object with a child MeshRenderer per part.
class Model {
public:
    // An object with a MeshFilter and MeshRenderer of a primitive, lit with `material` (the default lit
    // material when null).
    static GameObject& CreatePrimitive(PrimitiveType type, std::string name = "", Transform* parent = nullptr,
                                       std::shared_ptr<Material> material = nullptr);
    // Each part gets its own instance of the material, tinted by the part's colour.
    static GameObject& Build(std::string name, const std::vector<ModelPart>& parts,
                             std::shared_ptr<Material> material = nullptr, Transform* parent = nullptr);
    // World bounds of every enabled renderer on the object and below it (active objects only); a zero-size
    // box at the object's position when it has none. `found` tells which.
    static Bounds WorldBounds(const GameObject& object, bool* found = nullptr);
    static std::shared_ptr<Material> DefaultMaterial();                // shared "Korvanth/Lit", white
    static std::shared_ptr<Mesh> SharedPrimitive(PrimitiveType type);  // one mesh per type
};

}  // namespace engine::render
