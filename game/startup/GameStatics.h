#pragma once

namespace game {

// Puts every process-wide state of the game back as a fresh process has it: buses, service instances,
// stores, the star memo, the loadout, the mission's buff snapshot, the audio settings. Registered with the
// engine's static-reset hooks, so it runs before the first scene; the test fixture runs the same hooks
// before every test. A new static service adds its reset here.
void ResetGameStatics();

// Registers ResetGameStatics with the engine once; InstallGameServices calls it.
void RegisterGameStaticResets();

}  // namespace game
