#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Curve.h"

namespace engine {
class AssetDatabase;
class AssetReader;
}  // namespace engine

namespace game {

// The shake identifiers the battle requests.
namespace CameraShakeIds {
inline constexpr const char* kMachineGunShot = "weapon.machinegun.shot";
inline constexpr const char* kBulletImpact = "projectile.bullet.impact";
inline constexpr const char* kRocketImpact = "projectile.rocket.impact";
inline constexpr const char* kHeavyExplosion = "explosion.heavy";
inline constexpr const char* kEnemyDeath = "enemy.death";
inline constexpr const char* kGeneric = "impact.generic";
}  // namespace CameraShakeIds

// One shake: how long, how far, how fast, and how it fades.
struct CameraShakeProfile {
    float duration = 0.12f;             // seconds of game time
    float positionAmplitude = 0.03f;    // world units
    float rotationAmplitudeDeg = 0.8f;  // degrees
    float frequency = 32.f;             // noise steps per second
    engine::AnimationCurve envelope;    // over 0..1; empty: linear fade

    // A fresh default profile (with its own curve).
    static CameraShakeProfile Default();
};

struct CameraShakeEntry {
    std::string id = CameraShakeIds::kGeneric;
    CameraShakeProfile profile = CameraShakeProfile::Default();
};

// Shake identifiers to profiles. Definition kind "camera_shakes".
class CameraShakeConfig : public engine::Asset {
public:
    static constexpr const char* kKind = "camera_shakes";

    CameraShakeProfile fallbackProfile = CameraShakeProfile::Default();
    std::vector<CameraShakeEntry> entries;

    // The first entry whose id equals `id` (case-sensitive); false with the fallback for a blank or unknown
    // id.
    bool TryGetProfile(std::string_view id, CameraShakeProfile& profile) const;
    // The same lookup without a copy: the entry's profile, or null where TryGetProfile reports false.
    const CameraShakeProfile* FindProfile(std::string_view id) const;

    static std::shared_ptr<CameraShakeConfig> Parse(const engine::AssetReader& reader);
    static void RegisterDefinitions(engine::AssetDatabase& db);
    // The named config of the default database (the kind is registered on first use); null with a log line
    // when it does not load.
    static std::shared_ptr<const CameraShakeConfig> LoadNamed(std::string_view name);
};

}  // namespace game
