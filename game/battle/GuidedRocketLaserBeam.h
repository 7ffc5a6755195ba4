#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::render {
class LineRenderer;
}

namespace game {

class Projectile;

// Draws the guidance laser of the rocket it sits on, from the laser origin to the live aim point, late in
// each frame; hidden while the flight has no laser.
class GuidedRocketLaserBeam final : public engine::Component {
public:
    engine::Ref<engine::render::LineRenderer> laserLine;  // empty: the first among the children

private:
    void Awake() override;
    void LateUpdate() override;

    engine::Ref<Projectile> _projectile;
};

}  // namespace game
