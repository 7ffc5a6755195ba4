#pragma once

namespace engine {
class GameObject;
}

namespace scenes::battle {

// The enemies' attack helicopter, 13 m rotor tip to tail, standing on its skids at the origin and facing +Z.
// Named children: "Rotor" (the main rotor, turns about its Y), "TailRotor" (about its X), "Muzzle" (the chin
// gun). No blob shadow: it flies.
void BuildHelicopterVisual(engine::GameObject& root);

}  // namespace scenes::battle
