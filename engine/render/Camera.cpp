/*
 * Keeps a list of enabled cameras and converts points and rays between world, viewport and screen
 * space. Enabling and disabling maintain the list, which main() searches. World points go through
 * the view and projection matrices to viewport space and then through the pixel rectangle to the
 * screen, and the reverse path rebuilds a camera-space point from its depth. Everything is
 * computed on demand from the transform and public fields, so changes to them take effect on the
 * next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/input/Screen.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine::render {

namespace {
// Holds plain pointers and owns nothing. allCameras() exposes this same vector, so enabling or
// disabling a camera while looping over it invalidates the loop.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

// Covers a camera destroyed while still enabled, which would otherwise leave a dangling pointer in
// the list.
Camera::~Camera() {
    if (_registered) {
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
}

// The flag keeps a repeated enable from listing the camera twice.
void Camera::OnEnable() {
    if (!_registered) {
        Registry().push_back(this);
        _registered = true;
    }
}

void Camera::OnDisable() {
    if (_registered) {
        auto& r = Registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
        _registered = false;
    }
}

Camera* Camera::main() {
    for (Camera* c : Registry()) {
        if (c->IsActiveAndEnabled() && c->gameObject().tag == "MainCamera") return c;
    }
    // Runs only when no enabled camera has the tag, so a tagged camera wins even if it was enabled
    // last.
    for (Camera* c : Registry()) {
        if (c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry(); }

Vec4 Camera::pixelRect() const {
    const float tw = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width());
    const float th = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height());
    // Both edges are clamped, not the width, so a rectangle hanging off the target is cut to its
    // visible part: x -0.25 with width 0.5 on an 800 pixel target gives x 0 and width 200.
    const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    const float x1 = std::clamp(rect.x + rect.z, 0.f, 1.f), y1 = std::clamp(rect.y + rect.w, 0.f, 1.f);
    return Vec4(x0 * tw, y0 * th, std::max(x1 - x0, 0.f) * tw, std::max(y1 - y0, 0.f) * th);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().z)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().w)); }

float Camera::aspect() const {
    if (aspectOverride > 0.f) return aspectOverride;
    const Vec4 r = pixelRect();
    // An empty rectangle yields 1 instead of dividing by zero.
    return r.w > 0.f ? r.z / r.w : 1.f;
}

// Scale is left out on purpose of the result: the matrix stays rigid, so camera-space z is a
// distance in world units.
Mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
}

Mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Mat4 Camera::projectionMatrix() const {
    // Guards the divisions in the projection: near and far both at 0 become 0.00001 and about
    // 0.00011.
    const float n = std::max(nearClipPlane, 1e-5f);
    const float f = std::max(farClipPlane, n + 1e-4f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        // Left-handed with depth from -1 to 1: camera-space z grows forward, which the point
        // conversions rely on.
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * view;
    // Replaces a w too close to zero, as for a point in the camera's own plane. A point behind a
    // perspective camera keeps its negative w, so its x and y come out mirrored; check for a
    // negative z before using them.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    const Vec4 r = pixelRect();
    return Vec3(r.x + v.x * r.z, r.y + v.y * r.w, v.z);
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    const Vec4 r = pixelRect();
    // A zero-sized rectangle gives 0 on that axis. z passes through untouched because both spaces
    // use the same depth.
    return Vec3(r.z > 0.f ? (s.x - r.x) / r.z : 0.f, r.w > 0.f ? (s.y - r.y) / r.w : 0.f, s.z);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    Vec3 local;
    if (orthographic) {
        local = Vec3(nx * orthographicSize * aspect(), ny * orthographicSize, v.z);
    } else {
        // Half the view height at depth 1. A 60 degree view gives about 0.577, so at depth 10 the
        // top edge is about 5.77 above the centre.
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = Vec3(nx * t * aspect() * v.z, ny * t * v.z, v.z);
    }
    return Vec3(cameraToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    Ray ray;
    // The ray starts on the near plane, not at the camera, so distances along it are measured from
    // there.
    ray.origin = ViewportToWorldPoint(Vec3(v.x, v.y, nearClipPlane));
    if (orthographic) {
        ray.direction = transform().forward();
    } else {
        // In perspective, the camera position and the points at depth 1 and on the near plane
        // share one line, so this direction also fits the origin above. Orthographic rays are all
        // parallel to forward.
        ray.direction = glm::normalize(ViewportToWorldPoint(Vec3(v.x, v.y, 1.f)) - transform().position());
    }
    return ray;
}

Ray Camera::ScreenPointToRay(const Vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::AddCommandBuffer(RenderPassEvent event, std::shared_ptr<CommandBuffer> buffer) {
    // A null buffer is ignored. Adding the same buffer twice stores two entries.
    if (buffer) _commandBuffers.emplace_back(event, std::move(buffer));
}

void Camera::RemoveCommandBuffer(RenderPassEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
    // Removes every entry that matches both event and buffer; the same buffer under another event
    // stays.
    std::erase_if(_commandBuffers, [&](const auto& e) { return e.first == event && e.second == buffer; });
}

void Camera::RemoveAllCommandBuffers() { _commandBuffers.clear(); }

}  // namespace engine::render
