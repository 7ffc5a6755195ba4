/*
 * Builds faceted models from a few shared unit shapes and hangs them on game objects. Each shape
 * method hands a unit mesh to Add, which stores it with its matrix and paint until Bake merges the
 * lot by material. AttachSharedModel puts a cache in front of this that holds weak references, so
 * the renderers own the geometry and the cache only finds it again. AttachShadowProxy uses the
 * same cache for shadow meshes, and the last functions walk a finished hierarchy to repaint or
 * count it.
 */
#include "scenes/battle/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/math/WorldMath.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace scenes::battle {

namespace {

using engine::Vec3;
using engine::Vec4;
namespace render = engine::render;

// Unit shapes, few-sided so the models read faceted; the kit scales them to size.
struct UnitShapes {
    std::shared_ptr<const render::Mesh> box = render::Mesh::CreateBox(Vec3(1.f));
    // A radius of 0.5 gives a diameter of 1, so a scale factor equals the finished width in
    // metres.
    std::shared_ptr<const render::Mesh> cylinder = render::Mesh::CreateCylinder(0.5f, 1.f, 12);
    std::shared_ptr<const render::Mesh> cone = render::Mesh::CreateCone(0.5f, 1.f, 12);
    std::shared_ptr<const render::Mesh> sphere = render::Mesh::CreateSphere(0.5f, 12, 8);
    std::shared_ptr<const render::Mesh> disc = MakeDisc();

    // A flat disc of radius 0.5 facing up, opaque at the centre and clear at the rim.
    static std::shared_ptr<const render::Mesh> MakeDisc() {
        auto mesh = std::make_shared<render::Mesh>();
        mesh->name = "BlobShadow";
        constexpr int kSides = 16;
        mesh->vertices.push_back(Vec3(0.f));
        // The alpha is blended across each triangle, from 0.55 here to 0 at the rim, which gives
        // the soft edge without a texture.
        mesh->colors.push_back(Vec4(1.f, 1.f, 1.f, 0.55f));
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            mesh->vertices.push_back(Vec3(std::sin(a) * 0.5f, 0.f, std::cos(a) * 0.5f));
            mesh->colors.push_back(Vec4(1.f, 1.f, 1.f, 0.f));
        }
        for (int i = 0; i < kSides; ++i) {
            // Clockwise seen from above.
            mesh->indices.push_back(0);
            mesh->indices.push_back(static_cast<std::uint32_t>(1 + i));
            // The modulo closes the fan: the last side, i = 15, joins rim vertex 16 back to vertex
            // 1.
            mesh->indices.push_back(static_cast<std::uint32_t>(1 + (i + 1) % kSides));
        }
        mesh->normals.assign(mesh->vertices.size(), Vec3(0.f, 1.f, 0.f));
        mesh->MarkChanged();
        return mesh;
    }
};

// For scenery drawn by the hundred (hedges, woods): a third of the triangles, as blobby.
struct CoarseShapes {
    // There is no coarse box or disc, since Box and BlobShadow use the finer set in either mode.
    std::shared_ptr<const render::Mesh> cylinder = render::Mesh::CreateCylinder(0.5f, 1.f, 6);
    std::shared_ptr<const render::Mesh> cone = render::Mesh::CreateCone(0.5f, 1.f, 7);
    std::shared_ptr<const render::Mesh> sphere = render::Mesh::CreateSphere(0.5f, 8, 5);
};

const UnitShapes& Shapes() {
    static const UnitShapes shapes;
    return shapes;
}

const CoarseShapes& Coarse() {
    static const CoarseShapes shapes;
    return shapes;
}

}  // namespace

// Scales first, then turns, then moves, so `scale` runs along the shape's own axes and `center` is
// untouched by the rotation. A cylinder of length 4 with euler (90, 0, 0) is stretched along Y,
// then laid along Z.
void ModelKit::Add(const std::shared_ptr<const render::Mesh>& mesh, Paint paint, const Vec3& center,
                   const Vec3& scale, const Vec3& euler) {
    const engine::Mat4 m = glm::translate(engine::Mat4(1.f), center) *
                           glm::mat4_cast(engine::math::Euler(euler)) * glm::scale(engine::Mat4(1.f), scale);
    BakedPaint baked = BakePaint(paint);
    _parts.push_back({mesh, m, std::move(baked.material), baked.tint});
}

void ModelKit::Box(Paint paint, const Vec3& center, const Vec3& size, const Vec3& euler) {
    Add(Shapes().box, paint, center, size, euler);
}

// Only the radius is doubled, as the unit mesh is already 1 long: radius 0.16 and length 2.2 scale
// by (0.32, 2.2, 0.32).
void ModelKit::Cylinder(Paint paint, const Vec3& center, float radius, float length, const Vec3& euler) {
    Add(_coarse ? Coarse().cylinder : Shapes().cylinder, paint, center,
        Vec3(radius * 2.f, length, radius * 2.f), euler);
}

void ModelKit::Cone(Paint paint, const Vec3& center, float radius, float length, const Vec3& euler) {
    Add(_coarse ? Coarse().cone : Shapes().cone, paint, center, Vec3(radius * 2.f, length, radius * 2.f),
        euler);
}

// Takes full diameters, not radii; unequal values give an ellipsoid.
void ModelKit::Sphere(Paint paint, const Vec3& center, const Vec3& diameters, const Vec3& euler) {
    Add(_coarse ? Coarse().sphere : Shapes().sphere, paint, center, diameters, euler);
}

// The 4 cm lift keeps the disc from flickering against ground at the same height.
void ModelKit::BlobShadow(float sizeX, float sizeZ, const Vec3& center) {
    Add(Shapes().disc, Paint::BlobShadow, center + Vec3(0.f, 0.04f, 0.f), Vec3(sizeX, 1.f, sizeZ), Vec3(0.f));
}

render::MergedMesh ModelKit::Bake(const std::string& meshName) const {
    return render::MergeByMaterial(_parts, meshName);
}

// Bakes a separate mesh on every call; AttachSharedModel is the way to share one. The parts stay
// in the kit.
void ModelKit::BakeOnto(engine::GameObject& target, const std::string& meshName) const {
    render::MergedMesh merged = Bake(meshName);
    target.AddComponent<render::MeshFilter>().mesh = std::move(merged.mesh);
    target.AddComponent<render::MeshRenderer>().sharedMaterials = std::move(merged.materials);
}

// On a hit `compose` is not called, so two different recipes under one key would both show
// whichever was baked first.
void AttachSharedModel(engine::GameObject& target, const std::string& key,
                       const std::function<void(ModelKit&)>& compose) {
    // Weak, so the cache does not keep a model in memory once its last user is gone. The entry
    // itself stays and is refilled on the next bake.
    struct Entry {
        std::weak_ptr<render::Mesh> mesh;
        std::vector<std::weak_ptr<render::Material>> materials;
    };
    static std::map<std::string, Entry> cache;
    render::MergedMesh model;
    if (auto it = cache.find(key); it != cache.end()) {
        // Locking before the check holds the pieces alive while they are being judged. The hit
        // counts only if the mesh and every material survive; otherwise all of it is baked again.
        model.mesh = it->second.mesh.lock();
        for (const auto& m : it->second.materials) model.materials.push_back(m.lock());
        const bool whole = model.mesh && std::all_of(model.materials.begin(), model.materials.end(),
                                                     [](const auto& m) { return m != nullptr; });
        if (!whole) model = {};
    }
    if (!model.mesh) {
        ModelKit kit;
        compose(kit);
        model = kit.Bake(key);
        Entry& entry = cache[key];
        entry.mesh = model.mesh;
        entry.materials.assign(model.materials.begin(), model.materials.end());
    }
    // From here the target's components keep the model alive; the cache entry only watches it.
    target.AddComponent<render::MeshFilter>().mesh = std::move(model.mesh);
    target.AddComponent<render::MeshRenderer>().sharedMaterials = std::move(model.materials);
}

namespace {
constexpr const char* kProxySuffix = "_Proxy";
constexpr const char* kShadowProxyShader = "Korvanth/ShadowProxy";

// Goes by the object's name, so any object with "_Proxy" in its name counts as a shadow proxy and
// keeps its look when a unit is scorched.
bool IsShadowProxy(const render::MeshRenderer& r) {
    return r.gameObject().name.find(kProxySuffix) != std::string::npos;
}

std::shared_ptr<render::Material> ShadowProxyMaterial() {
    static std::weak_ptr<render::Material> cache;
    if (auto shared = cache.lock()) return shared;
    auto made = render::Material::Create(kShadowProxyShader);
    if (made) made->name = "ShadowProxy";
    cache = made;
    return made;
}
}  // namespace

// For the name "Tank" the child is "Tank_Proxy" and the cache key "ShadowProxy/Tank"; the prefix
// keeps it apart from a visible model cached as "Tank".
engine::GameObject& AttachShadowProxy(engine::GameObject& parent, const std::string& name,
                                      const std::function<void(ModelKit&)>& compose) {
    engine::GameObject& proxy = engine::GameObject::Create(name + kProxySuffix, &parent.transform());
    AttachSharedModel(proxy, "ShadowProxy/" + name, compose);
    auto* r = proxy.GetComponent<render::MeshRenderer>();
    // One material for every sub-mesh: the caster does not care about the paints.
    if (auto m = ShadowProxyMaterial()) {
        // Without the proxy material the slots keep their baked paints.
        for (auto& slot : r->sharedMaterials) slot = m;
    }
    return proxy;
}

namespace {
// Visits the object itself before its children, to any depth. `f` must not add or remove children,
// as the loop indexes them live.
template <typename F>
void ForEachRenderer(engine::Transform& t, const F& f) {
    if (auto* r = t.gameObject().GetComponent<render::MeshRenderer>()) f(*r);
    for (int i = 0; i < t.childCount(); ++i) ForEachRenderer(*t.GetChild(i), f);
}
}  // namespace

// Swaps the material slots of each renderer instead of editing materials, so other units that
// share the model keep their colours.
void ApplyScorchedLook(engine::GameObject& root) {
    const auto scorched = PaintMaterial(Paint::Scorched);
    const auto shadow = PaintMaterial(Paint::BlobShadow);
    ForEachRenderer(root.transform(), [&](render::MeshRenderer& r) {
        if (IsShadowProxy(r)) return;
        for (auto& m : r.sharedMaterials) {
            // Compared by pointer: a blob shadow is spared only if its slot holds the very
            // material PaintMaterial returned above.
            if (m != shadow) m = scorched;
        }
    });
}

// A renderer without a mesh adds nothing, and shadow proxies count too. A hull of 3 sub-meshes
// with a turret of 2 gives 5.
int CountDrawCalls(engine::GameObject& root) {
    int calls = 0;
    ForEachRenderer(root.transform(), [&](render::MeshRenderer& r) {
        if (const render::Mesh* mesh = r.mesh()) calls += mesh->subMeshCount();
    });
    return calls;
}

}  // namespace scenes::battle
