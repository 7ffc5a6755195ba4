#pragma once
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"

namespace engine::render {
class Camera;
}
namespace game {
class EnemyUnit;
class PlayerContext;
class WeaponFireButton;
}  // namespace game

namespace testing_support {

// A phone player in a hurry, through the input system: turns the view onto the enemy nearest the crosshair
// with one finger dragging on the open field and, once it sits under the crosshair, holds a second finger
// on a fire button where the screen shows it: guided rockets at tanks, the gun at soldiers, whatever is left
// when those are spent. Only a button a touch at its centre would reach counts (one under a hint or hidden
// is not there for a player). Call Frame() once a frame after the input pump, before the interface routes
// the touches.
class BattleAutopilot {
public:
    // When set, only these are shot at (the group a tutorial stage asks for).
    std::vector<const game::EnemyUnit*> only;
    int shotsHeld = 0;    // frames a fire button was held
    int firePresses = 0;  // times a finger went down on a fire button

    void Frame();
    // Lifts both fingers.
    void Lift();

    // A weapon's fire button (by the weapon's asset name) when a touch at its centre reaches it, with that
    // centre in screen pixels.
    static game::WeaponFireButton* TouchableFireButton(const char* weapon, engine::Vec2* centre = nullptr);

private:
    bool Wanted(const game::EnemyUnit& enemy) const;
    const game::EnemyUnit* PickTarget(const engine::render::Camera& camera) const;
    static game::WeaponFireButton* ButtonFor(game::PlayerContext& player, bool tank, engine::Vec2& centre);
    void HoldFire(game::WeaponFireButton* button, engine::Vec2 at);
    void Drag(engine::Vec2 step);

    bool _down = false;
    engine::Vec2 _finger{0.f};
    engine::Ref<game::WeaponFireButton> _held;
    bool _fireDown = false;
    engine::Vec2 _fireFinger{0.f};
    engine::Ref<game::EnemyUnit> _target;
};

}  // namespace testing_support
