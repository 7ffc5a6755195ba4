#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

// The development aids of every scene: on the first scene load, the on-screen log ("[DebugLog]", shown and
// hidden with the Backquote key, above everything else) that then survives scene loads; in every scene loaded
// in place of the others, a SceneReloader (R loads the active scene again). Installing twice does nothing.
void InstallDevAids();
// Scenes loaded from now on get no aids; an overlay already made stays.
void UninstallDevAids();

// The log overlay's tree, made in the scene being built or the active one: a root canvas, a panel (hidden at
// first) with the text and the log and clear buttons.
engine::GameObject& BuildDebugLogOverlay();

}  // namespace scenes
