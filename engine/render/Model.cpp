/*
 * Assembles scene objects from shared primitive meshes and measures the result. Build makes a root
 * and sends each part through CreatePrimitive, which takes its mesh from SharedPrimitive and falls
 * back to DefaultMaterial when given no material. WorldBounds joins the boxes of an object's
 * enabled renderers.
 */
#include "engine/render/Model.h"

#include "engine/math/WorldMath.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {
const char* PrimitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Box:
            return "Box";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Cone:
            return "Cone";
    }
    return "Primitive";
}
}  // namespace

std::shared_ptr<Material> Model::DefaultMaterial() {
    // Made on the first call and kept, so the shader must be registered before then. Callers get
    // the same object, and a change to it reaches its other users.
    static std::shared_ptr<Material> m = Material::Create("Korvanth/Lit", "Default-Lit");
    return m;
}

std::shared_ptr<Mesh> Model::SharedPrimitive(PrimitiveType type) {
    // One slot per enumerator, indexed by its value; a new PrimitiveType needs a larger array.
    static std::shared_ptr<Mesh> meshes[7];
    auto& m = meshes[static_cast<int>(type)];
    if (!m) m = Mesh::CreatePrimitive(type);
    return m;
}

GameObject& Model::CreatePrimitive(PrimitiveType type, std::string name, Transform* parent,
                                   std::shared_ptr<Material> material) {
    GameObject& go = GameObject::Create(name.empty() ? PrimitiveName(type) : std::move(name), parent);
    go.AddComponent<MeshFilter>().mesh = SharedPrimitive(type);
    go.AddComponent<MeshRenderer>().SetSharedMaterial(material ? std::move(material) : DefaultMaterial());
    return go;
}

GameObject& Model::Build(std::string name, const std::vector<ModelPart>& parts,
                         std::shared_ptr<Material> material, Transform* parent) {
    GameObject& root = GameObject::Create(std::move(name), parent);
    std::vector<GameObject*> made;
    const auto base = material ? material : DefaultMaterial();
    for (const ModelPart& p : parts) {
        Transform* under = &root.transform();
        // made runs parallel to parts, so a parent index counts only if it names an earlier part;
        // otherwise the part goes under the root.
        if (p.parent >= 0 && p.parent < static_cast<int>(made.size()))
            under = &made[static_cast<std::size_t>(p.parent)]->transform();
        // Cloned so that the tint stays off the base: a base colour of (0.5, 0.5, 0.5, 1) and a
        // part colour of (1, 0, 0, 1) give (0.5, 0, 0, 1).
        auto tinted = base->Clone();
        tinted->SetColor(base->color() * p.color);
        GameObject& part = CreatePrimitive(p.shape, p.name, under, std::move(tinted));
        part.transform().SetLocalPosition(p.position);
        part.transform().SetLocalRotation(math::Euler(p.eulerAngles));
        part.transform().SetLocalScale(p.scale);
        made.push_back(&part);
    }
    return root;
}

Bounds Model::WorldBounds(const GameObject& object, bool* found) {
    bool any = false;
    Bounds total(object.transform().position(), Vec3(0.f));
    for (RendererComponent* r : object.GetComponentsInChildren<RendererComponent>(false)) {
        if (!r->enabled()) continue;
        const Bounds b = r->bounds();
        if (!any) {
            // The first box replaces the starting point instead of joining it; a lone renderer
            // spanning 5 to 6 on an object at 0 would otherwise measure 0 to 6.
            total = b;
            any = true;
        } else {
            total.Encapsulate(b);
        }
    }
    if (found) *found = any;
    return total;
}

}  // namespace engine::render
