#pragma once
#include <optional>
#include <string>

namespace game {

// Gives the six quality levels ("Very Low" .. "Ultra") their pipelines: shadows, bloom, chromatic aberration
// and vignette, edge smoothing. The lowest two draw neither shadows nor post effects.
void InstallQualityLevels();

// The levels' shadow distances suit a camera looking at ground this far away; a camera further off takes
// ShadowDistanceScaleFor(its distance) as its Camera::shadowDistanceScale.
inline constexpr float kShadowViewDistance = 55.f;
inline float ShadowDistanceScaleFor(float viewDistance) {
    return viewDistance > kShadowViewDistance ? viewDistance / kShadowViewDistance : 1.f;
}

// A level by its name (any letter case) or its index; nothing for an unknown one.
std::optional<int> FindQualityLevel(const std::string& nameOrIndex);

}  // namespace game
