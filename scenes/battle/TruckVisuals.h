#pragma once

namespace engine {
class GameObject;
}

namespace scenes::battle {

enum class TruckLook {
    Supply,    // the enemies' canvas-covered cargo truck
    Nuclear,   // the same chassis with a yellow cask on its bed
    Civilian,  // a teal van that is no one's target
};

// A 7 m truck on six wheels, standing at the origin and facing +Z, with its blob shadow and hit box.
void BuildTruckVisual(engine::GameObject& root, TruckLook look);

}  // namespace scenes::battle
