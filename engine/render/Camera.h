#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/Ray.h"
#include "engine/render/RenderPass.h"
#include "engine/scene/Component.h"

namespace engine::render {

class CommandBuffer;
class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class CameraType { Game, SceneView, Preview, Reflection };

// A view into the world. Screen coordinates are pixels from the bottom left, y up; viewport coordinates
// run 0..1 the same way; the z of a screen or viewport point is the distance along the camera's forward.
class Camera final : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees
    float orthographicSize = 5.f;  // half height
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    float depth = 0.f;  // lower renders first
    std::shared_ptr<RenderTexture> targetTexture;
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // by layer bit
    Vec4 rect{0.f, 0.f, 1.f, 1.f};            // normalized viewport x, y, width, height
    float aspectOverride = 0.f;               // > 0 replaces the target's aspect
    // The quality level's shadow distance times this: a camera high above what it looks at reaches further,
    // and its shadow texels grow with the distance, so they keep their size on screen.
    float shadowDistanceScale = 1.f;
    CameraType cameraType = CameraType::Game;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();  // enabled, in enabling order

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    Vec4 pixelRect() const;  // x, y, width, height in target pixels

    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    // Command buffers run at an event of this camera's frame, every frame, until removed.
    void AddCommandBuffer(RenderPassEvent event, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(RenderPassEvent event, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveAllCommandBuffers();
    const std::vector<std::pair<RenderPassEvent, std::shared_ptr<CommandBuffer>>>& commandBuffers() const {
        return _commandBuffers;
    }

    ~Camera() override;

private:
    void OnEnable() override;
    void OnDisable() override;
    std::vector<std::pair<RenderPassEvent, std::shared_ptr<CommandBuffer>>> _commandBuffers;
    bool _registered = false;
};

}  // namespace engine::render
