#pragma once
#include "engine/render/MeshFilter.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/Object.h"

namespace engine::render {

// Draws the mesh of the MeshFilter on its object with its materials.
class MeshRenderer final : public RendererComponent {
public:
    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera& camera) override;
    MeshFilter* filter() const;
    Mesh* mesh() const;

private:
    mutable Ref<MeshFilter> _filter;
};

}  // namespace engine::render
