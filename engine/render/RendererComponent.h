#pragma once
#include <memory>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace engine::render {

class Camera;
class Material;
class Mesh;

// Base of everything the renderer draws in the world: mesh, line and trail renderers.
class RendererComponent : public Component {
public:
    ~RendererComponent() override;

    std::vector<std::shared_ptr<Material>> sharedMaterials;  // one per sub-mesh; the last repeats
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material, made on first access; null without a material.
    Material* material();
    // Own copies of every material.
    std::vector<Material*> materials();

    // World-space box around what it draws. The renderer culls on it before PrepareMesh, so it must not
    // depend on the mesh built there.
    virtual Bounds bounds() const = 0;
    bool isVisible() const { return _visibleFrame + 1 >= _frameCounter(); }

    // For the renderer: the mesh to draw for this camera (null: nothing) and its object-to-world matrix.
    virtual Mesh* PrepareMesh(const Camera& camera) = 0;
    virtual Mat4 DrawMatrix() const;
    void MarkVisible(std::uint64_t frame) { _visibleFrame = frame; }

    // Renderers that are enabled on active objects.
    static const std::vector<RendererComponent*>& Enabled();
    // Renderers that exist, enabled or not (a pool's parked shots among them): what a frame could draw.
    static std::size_t Existing();

protected:
    RendererComponent();

private:
    void OnEnable() override;
    void OnDisable() override;
    static std::uint64_t _frameCounter();

    std::vector<bool> _instanced;
    std::uint64_t _visibleFrame = 0;
    bool _registered = false;
};

}  // namespace engine::render
