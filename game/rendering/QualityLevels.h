#pragma once
#include <optional>
#include <string>

namespace game {

// Gives the six quality levels ("Very Low" .. "Ultra") their pipelines: shadows, bloom, chromatic aberration
// and vignette, edge smoothing. The lowest two draw neither shadows nor post effects.
void InstallQualityLevels();

// A level by its name (any letter case) or its index; nothing for an unknown one.
std::optional<int> FindQualityLevel(const std::string& nameOrIndex);

}  // namespace game
