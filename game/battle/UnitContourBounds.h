#pragma once
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::render {
class MeshRenderer;
}

namespace game {

// The world box around a unit's visible parts, for the aiming overlay's outline boxes and the defeat
// close-up. Uses the authored renderer list, else every mesh renderer below the unit: smoke, trails and
// lines come and go with the fight and would drag the box (and the close-up's aim) off the vehicle.
class UnitContourBounds final : public engine::Component {
public:
    std::vector<engine::Ref<engine::render::MeshRenderer>> manualMeshRenderers;

    // Centre and extents in world space; a 2 x 2 x 2 box at the unit when nothing is visible.
    engine::render::Bounds GetBounds();
    void Refresh();

private:
    void Awake() override { Refresh(); }

    std::vector<engine::Ref<engine::render::MeshRenderer>> _renderers;
    bool _initialized = false;
};

}  // namespace game
