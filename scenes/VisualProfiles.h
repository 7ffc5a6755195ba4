#pragma once
#include <string>

namespace game {
class VisualSettings;
}

namespace scenes {

// Whether a scene bakes the top-down ambient occlusion at its start: a capture, two blur passes and their
// shaders.
enum class WorldAO { Baked, None };

// Puts the active scene's sun, fog and sky on the visual profile content/defs/visual_profiles/NAME.json: a
// "VisualSettings" object with the atmosphere, the ambient-occlusion bake unless told otherwise, and the sun
// controller on the scene's sun (made when the scene has none). A profile that does not load is logged and
// the profile's defaults stand in.
game::VisualSettings& ApplyVisualProfile(const std::string& profileName, WorldAO worldAO = WorldAO::Baked);

}  // namespace scenes
