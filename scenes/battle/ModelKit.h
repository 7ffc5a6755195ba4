#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/render/MeshMerge.h"
#include "scenes/battle/BattlePalette.h"

namespace engine {
class GameObject;
}

namespace scenes::battle {

// Collects the pieces of a low-poly model (sizes and positions in metres, angles in degrees, in the model's
// axes: +Z forward, +Y up) and bakes them onto an object as one mesh: its plain colours in the vertices under
// one sub-mesh, one more per paint of its own.
class ModelKit {
public:
    // `coarse`: round shapes with fewer sides, for scenery repeated by the hundred.
    explicit ModelKit(bool coarse = false) : _coarse(coarse) {}

    void Box(Paint paint, const engine::Vec3& center, const engine::Vec3& size,
             const engine::Vec3& euler = engine::Vec3(0.f));
    // Upright along the model's Y before `euler` turns it; Z-aligned barrels use euler (90, 0, 0).
    void Cylinder(Paint paint, const engine::Vec3& center, float radius, float length,
                  const engine::Vec3& euler = engine::Vec3(0.f));
    void Cone(Paint paint, const engine::Vec3& center, float radius, float length,
              const engine::Vec3& euler = engine::Vec3(0.f));
    void Sphere(Paint paint, const engine::Vec3& center, const engine::Vec3& diameters,
                const engine::Vec3& euler = engine::Vec3(0.f));
    // A soft dark ellipse on the ground under the model, its shadow on every quality level.
    void BlobShadow(float sizeX, float sizeZ, const engine::Vec3& center = engine::Vec3(0.f));

    int PartCount() const { return static_cast<int>(_parts.size()); }
    // Everything collected so far as one mesh called `meshName`.
    engine::render::MergedMesh Bake(const std::string& meshName) const;
    // Adds a MeshFilter and a MeshRenderer to `target` drawing everything collected so far.
    void BakeOnto(engine::GameObject& target, const std::string& meshName) const;

private:
    void Add(const std::shared_ptr<const engine::render::Mesh>& mesh, Paint paint, const engine::Vec3& center,
             const engine::Vec3& scale, const engine::Vec3& euler);
    std::vector<engine::render::MeshPart> _parts;
    bool _coarse = false;
};

// Adds a MeshFilter and a MeshRenderer to `target` drawing the model called `key`: baked by `compose` the
// first time, then the same mesh for every later call while some renderer still draws it, so repeated units,
// props and projectiles keep one copy of their geometry on the device. `key` names everything `compose`
// depends on.
void AttachSharedModel(engine::GameObject& target, const std::string& key,
                       const std::function<void(ModelKit&)>& compose);

// Adds a child called "<name>_Proxy" under `parent`: the boxes of `compose` as a mesh that only casts the
// unit's shadow (the game's dithered shadow caster), so a fading wreck's shadow thins out with it. Keep it
// coarse: a few boxes around the model's bulk. `name` also keys the shared mesh: one per model.
engine::GameObject& AttachShadowProxy(engine::GameObject& parent, const std::string& name,
                                      const std::function<void(ModelKit&)>& compose);

// Turns every model under `root` scorched black-brown (its blob shadow and shadow proxies stay), for a
// destroyed unit.
void ApplyScorchedLook(engine::GameObject& root);

// Draw calls the meshes under `root` cost: one per sub-mesh of every MeshRenderer.
int CountDrawCalls(engine::GameObject& root);

}  // namespace scenes::battle
