#pragma once
#include <memory>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"

namespace engine {

// Draws the ParticleSystem on its object as camera-facing quads, rebuilt for each camera that draws it.
// A ParticleSystem adds one to its object on its first step when there is none. The default material is
// unlit, two-sided, with a soft round sprite, additive or alpha-blended as the system's renderer module says;
// a material set by the builder is used as it is.
class ParticleSystemRenderer final : public render::RendererComponent {
public:
    ParticleSystemRenderer();

    render::Bounds bounds() const override;
    render::Mesh* PrepareMesh(const render::Camera& camera) override;
    Mat4 DrawMatrix() const override { return Mat4(1.f); }

    // Sizes the vertex and index buffers for `quads` particles (never shrinks them).
    void ReserveQuads(std::size_t quads);

    // The quads of the last PrepareMesh (world space).
    const render::Mesh& mesh() const { return *_mesh; }

private:
    ParticleSystem* System() const;

    std::shared_ptr<render::Mesh> _mesh;
    std::shared_ptr<render::Material> _defaultMaterial;
    std::vector<BillboardVertex> _vertices;
    mutable Ref<ParticleSystem> _system;
};

}  // namespace engine
