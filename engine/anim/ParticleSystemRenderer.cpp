/*
 * Turns the live particles of the system on the same object into a mesh of camera-facing quads in
 * world space. PrepareMesh runs once per camera: it refreshes the default material, sizes the
 * buffers, lets the system write its billboards into a scratch vertex list and splits that list
 * into the mesh's separate arrays. The one mesh is reused, so its contents belong to the last
 * camera prepared. bounds() works from the particles themselves and does not depend on PrepareMesh
 * having run.
 */
#include "engine/anim/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// White with a smooth round alpha falloff: the look of a particle when no texture is given.
std::shared_ptr<render::Texture> SoftDot() {
    // Built on the first call and shared by every renderer that falls back to it.
    static std::shared_ptr<render::Texture> texture = [] {
        constexpr int kSize = 64;
        std::vector<std::uint8_t> px(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Smoothstep of the distance from the rim: at r = 0.5, t is 0.5, a is 0.25 * 2 =
                // 0.5 and the alpha rounds to 128. The clamp keeps the corners, where r exceeds 1,
                // fully transparent.
                const float t = std::clamp(1.f - r, 0.f, 1.f);
                const float a = t * t * (3.f - 2.f * t);
                std::uint8_t* p = &px[static_cast<std::size_t>((y * kSize + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
            }
        }
        return render::Texture::CreateRGBA8(kSize, kSize, px.data());
    }();
    return texture;
}

}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() : _mesh(std::make_shared<render::Mesh>()) {
    _mesh->name = "Particles";
    _defaultMaterial = render::Material::Create("Korvanth/Unlit", "Default-Particle");
    if (_defaultMaterial) {
        _defaultMaterial->blendMode = render::BlendMode::Additive;
        _defaultMaterial->cullMode = render::CullMode::Off;
        _defaultMaterial->SetMainTexture(SoftDot());
        sharedMaterials.push_back(_defaultMaterial);
    }
}

// The reference is looked up again whenever it yields null, so a system added after this renderer
// is still found.
ParticleSystem* ParticleSystemRenderer::System() const {
    if (ParticleSystem* s = _system.Get()) return s;
    _system = GetComponent<ParticleSystem>();
    return _system.Get();
}

render::Bounds ParticleSystemRenderer::bounds() const {
    ParticleSystem* ps = System();
    const Vec3 origin = transform().position();
    // With no particles the min/max loop below would leave its inverted start values, so an empty
    // box at the object's position is returned instead.
    if (!ps || ps->particleCount() == 0) return render::Bounds(origin, Vec3(0.f));
    const bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
    const Mat4 toWorld = local ? transform().LocalToWorldMatrix() : Mat4(1.f);
    // Min and max kept apart and the box made once: this runs for every system every frame.
    float maxSize = 0.f;
    Vec3 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
    for (const auto& p : ps->Particles()) {
        const Vec3 w = local ? Vec3(toWorld * Vec4(p.position, 1.f)) : p.position;
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
        maxSize = std::max(maxSize, p.startSize);
    }
    render::Bounds b = render::Bounds::FromMinMax(mn, mx);
    b.Expand(maxSize * 1.5f);  // a rotated quad reaches sqrt(2)/2 of its size from its centre
    return b;
}

// Only the capacity of _vertices is tested; it stands for the mesh arrays too, because all of them
// are reserved together here. 100 quads take 400 vertices and 600 indices.
void ParticleSystemRenderer::ReserveQuads(std::size_t quads) {
    if (_vertices.capacity() >= quads * 4) return;
    _vertices.reserve(quads * 4);
    _mesh->vertices.reserve(quads * 4);
    _mesh->uv.reserve(quads * 4);
    _mesh->colors.reserve(quads * 4);
    _mesh->indices.reserve(quads * 6);
}

render::Mesh* ParticleSystemRenderer::PrepareMesh(const render::Camera& camera) {
    ParticleSystem* ps = System();
    if (!ps || ps->particleCount() == 0) return nullptr;
    // The system's blend mode and texture are written only while the default material is still
    // first in the list; another material in that place is left alone.
    if (_defaultMaterial && !sharedMaterials.empty() && sharedMaterials.front() == _defaultMaterial) {
        _defaultMaterial->blendMode = ps->renderer.blendMode == ParticleBlendMode::Additive
                                          ? render::BlendMode::Additive
                                          : render::BlendMode::Alpha;
        _defaultMaterial->SetMainTexture(ps->renderer.texture ? ps->renderer.texture : SoftDot());
    }
    // Sized once for the most the system can hold, so a pooled effect's bursts never regrow them.
    const auto quads = static_cast<std::size_t>(std::max(ps->ExpectedPeakCount(), ps->particleCount()));
    // The live count is part of the maximum, so the buffers fit even when more particles are alive
    // than the settings predict.
    ReserveQuads(quads);
    const Transform& cam = camera.transform();
    _vertices.clear();
    ps->BuildBillboards(cam.position(), cam.up(), cam.right(), _vertices);

    render::Mesh& m = *_mesh;
    const std::size_t n = _vertices.size();
    m.vertices.resize(n);
    m.uv.resize(n);
    m.colors.resize(n);
    m.normals.clear();
    for (std::size_t i = 0; i < n; ++i) {
        m.vertices[i] = _vertices[i].position;
        m.uv[i] = _vertices[i].uv;
        m.colors[i] = _vertices[i].color;
    }
    // The quads' indices depend on their count only: rebuilt when it changes.
    if (m.indices.size() != n / 4 * 6) {
        // Three quads give n = 12 and 18 indices; moving particles without changing their number
        // leaves the index list as it is.
        m.indices.clear();
        ParticleSystem::BuildQuadIndices(0, static_cast<int>(n / 4), m.indices);
    }
    // Called after the last write to the arrays, on every prepare, since positions change even
    // when the counts do not.
    m.MarkChanged();
    return _mesh.get();
}

}  // namespace engine
