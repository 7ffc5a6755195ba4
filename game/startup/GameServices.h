#pragma once

namespace game {

// Connects the game's services before the first scene loads: definition kinds, and the seams through which
// progress reaches analytics and missions launch through the advertisement service.
void InstallGameServices();

}  // namespace game
