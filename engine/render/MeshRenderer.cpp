/*
 * Finds the MeshFilter, keeps it in _filter for as long as that reference yields an object, and
 * takes the mesh and its world bounds from there.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = _filter.Get()) return f;
    _filter = GetComponent<MeshFilter>();
    return _filter.Get();
}

Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = filter();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!m) return Bounds(transform().position(), Vec3(0.f));
    return m->bounds().Transformed(transform().LocalToWorldMatrix());
}

Mesh* MeshRenderer::PrepareMesh(const Camera&) { return mesh(); }

}  // namespace engine::render
