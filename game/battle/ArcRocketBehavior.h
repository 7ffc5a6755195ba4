#pragma once
#include <array>
#include <vector>

#include "engine/math/MathTypes.h"
#include "game/battle/IProjectileBehavior.h"
#include "game/weapons/RocketArcParams.h"

namespace game {

class Projectile;

// A rocket on a bent curve from its start to a fixed target point, at the projectile's speed. The curve and
// its arc-length table are built once at launch; a frame is one table search, one curve point and one ray.
class ArcRocketBehavior final : public IProjectileBehavior {
public:
    static constexpr int ArcLengthSamples = 64;

    ArcRocketBehavior(Projectile& proj, const engine::Vec3& shootDirection, const RocketArcParams& arcParams,
                      const engine::Vec3& targetWorldPosition);
    // Made ahead of its first flight (a shot filled into its pool at the mission's load): room for the
    // waypoints of an arc of up to `bends` bends, so that flight allocates nothing; Launch starts one.
    ArcRocketBehavior(Projectile& proj, int bends);

    // A new flight for the same behaviour: a pooled rocket keeps its behaviour and its waypoint buffer.
    void Launch(const engine::Vec3& shootDirection, const RocketArcParams& arcParams,
                const engine::Vec3& targetWorldPosition);

    void Update(float deltaTime) override;
    bool TryGetGuidedLaserFrame(engine::Vec3& worldStart, engine::Vec3& aimWorldEnd) const override;

    void BuildArcToTarget(const RocketArcParams& p, const engine::Vec3& startPos,
                          const engine::Vec3& targetPos, const engine::Vec3& initialDirection);
    engine::Vec3 EvaluateCurve(float t) const;
    float ArcLengthToT(float length) const;
    static engine::Vec3 GetRandomPerpendicular(const engine::Vec3& v);
    static engine::Vec3 CatmullRom(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2,
                                   const engine::Vec3& p3, float t);

    const std::vector<engine::Vec3>& Waypoints() const { return arcWaypoints; }
    float TotalLength() const { return arcTotalLength; }
    float DistanceTraveled() const { return arcDistanceTraveled; }

private:
    engine::Vec3 RandomBendOffset(const RocketArcParams& p, float bendSize, const engine::Vec3& along) const;

    Projectile& proj;
    engine::Vec3 direction{0.f};
    std::vector<engine::Vec3> arcWaypoints;
    std::array<float, ArcLengthSamples> arcSampleLength{};
    float arcTotalLength = 0.f;
    float arcDistanceTraveled = 0.f;
    engine::Vec3 arcStartPosition{0.f};
    engine::Vec3 arcTargetPosition{0.f};
};

}  // namespace game
