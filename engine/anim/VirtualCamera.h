#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Component.h"

namespace engine {

// A camera pose that a CameraBrain can show. Of the enabled virtual cameras in active objects the live one
// has the highest priority; among equal priorities the one enabled (or prioritised) most recently wins.
// The pose is this object's transform, which behaviours such as OrbitFollow move; with `lookAt` set the
// camera turns toward that point.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    float fieldOfView = 60.f;  // vertical, degrees
    Ref<Transform> lookAt;

    // Moves this camera to the front of those that share its priority.
    void Prioritize();
    bool IsLive() const { return Live() == this; }

    Vec3 StatePosition() const;
    Quat StateRotation() const;

    static VirtualCamera* Live();
    static std::vector<VirtualCamera*> ActiveCameras();

private:
    void OnEnable() override;
    void OnDisable() override;

    std::uint64_t _activationSerial = 0;
};

}  // namespace engine
