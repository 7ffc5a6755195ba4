#pragma once
#include <string>

namespace game {
class VisualSettings;
}

namespace scenes {

// Puts the active scene's sun, fog and sky on the visual profile content/defs/visual_profiles/NAME.json: a
// "VisualSettings" object with the atmosphere, and the sun controller on the scene's sun (made when the scene
// has none). A profile that does not load is logged and the profile's defaults stand in.
game::VisualSettings& ApplyVisualProfile(const std::string& profileName);

}  // namespace scenes
