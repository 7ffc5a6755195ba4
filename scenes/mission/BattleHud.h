#pragma once

#include <vector>

namespace engine {
class Transform;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {
class ResultsUI;
class UiCanvasGroupFadeTarget;
class WeaponButtonsBlockUI;
}  // namespace game

namespace scenes {

// The three fire buttons in the right thumb's corner (keys Space, Q, E on the desktop), each with its
// cooldown ring and round count, under `canvas`; shown with EnableUI.
game::WeaponButtonsBlockUI& BuildWeaponButtons(engine::Transform& canvas);

// The results screen under `canvas`: outcome emblem, typed title, stars, kills line and the menu and restart
// buttons, closed until a result is handed to it.
game::ResultsUI& BuildResultsScreen(engine::Transform& canvas, bool tutorial = false);

// A round button above the fire buttons that steps the camera through `fieldsOfView` ("1×", "2×", ...);
// its show/hide target, or null when there is nothing to switch.
game::UiCanvasGroupFadeTarget* BuildZoomButton(engine::Transform& canvas, engine::render::Camera& camera,
                                               const std::vector<float>& fieldsOfView);

}  // namespace scenes
