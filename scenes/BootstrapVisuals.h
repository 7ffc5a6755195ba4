#pragma once

namespace engine {
class GameObject;
}
namespace game {
class BootstrapLogo;
}

namespace scenes {

// The start-up logo on its own canvas, with the fade component driving its canvas group.
game::BootstrapLogo* BuildLogo();
// A full-screen cover for rewarded advertisements; the advertisement service keeps it across scenes.
engine::GameObject* BuildAdsFader();
// The line that tells the player an advertisement ended without an answer.
engine::GameObject* BuildAdsNotice();

}  // namespace scenes
