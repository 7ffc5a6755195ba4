#pragma once
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine::render {

// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
};

}  // namespace engine::render
