#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace game {

// A smooth path (uniform Catmull-Rom) through world-space waypoints, travelled at nearly constant speed by
// distance through an arc-length table built once.
class SplinePath final : public engine::Component {
public:
    std::vector<engine::Vec3> waypoints;  // in travel order
    bool loop = false;
    int resolutionPerSegment = 20;  // 10..100
    std::vector<float> arcLengths;  // kept with the scene; built on wake when empty
    float totalDistance = 0.f;

    float TotalDistance() const { return totalDistance; }
    bool Loop() const { return loop; }
    float PathLength() const { return static_cast<float>(SegmentCount()); }
    int SegmentCount() const;

    void CalculateArcLengths();
    engine::Vec3 GetPoint(float t) const;
    engine::Vec3 GetPointByDistance(float distance);
    engine::Vec3 GetTangent(float t, float delta) const;
    engine::Vec3 GetTangentByDistance(float distance, float deltaDistance);
    engine::Quat GetRotation(float t, const engine::Vec3& up) const;
    float NormalizeT(float t) const;
    float GetTByDistance(float distance);

private:
    void Awake() override;
    engine::Vec3 Waypoint(int index) const;
};

// While it reports control, a path follower on the same object leaves the object's rotation alone.
class IEnemyRotationController {
public:
    virtual ~IEnemyRotationController() = default;
    virtual bool IsControllingRotation() const = 0;
};

}  // namespace game
