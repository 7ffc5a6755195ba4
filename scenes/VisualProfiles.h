#pragma once
#include <string>

namespace engine::render {
class Camera;
}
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

// The player's camera draws the profile's sky through its own tonemapped material (a Skybox on the camera's
// object), so bright clouds roll off instead of clipping. For cameras made after the profile was applied.
void GiveCameraTheSky(engine::render::Camera& camera, game::VisualSettings& look);

}  // namespace scenes
