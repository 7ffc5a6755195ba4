#pragma once
#include <vector>

#include "engine/math/MathTypes.h"
#include "engine/scene/Object.h"

namespace engine::render {
class Camera;
}
namespace engine {
enum class KeyCode;
}
namespace game {
class EnemyUnit;
class PlayerContext;
}  // namespace game

namespace testing_support {

// A player in a hurry, through the input system: turns the view onto the enemy nearest the crosshair with
// one long drag on the open field and, once it sits under the crosshair, holds a desktop fire key: guided
// rockets at tanks, the gun at soldiers, whatever is left when those are spent. Call Frame() once a frame
// after the input pump.
class BattleAutopilot {
public:
    // When set, only these are shot at (the group a tutorial stage asks for).
    std::vector<const game::EnemyUnit*> only;
    int shotsHeld = 0;

    void Frame();
    // Lets go of the fire key and lifts the finger.
    void Lift();

private:
    bool Wanted(const game::EnemyUnit& enemy) const;
    const game::EnemyUnit* PickTarget(const engine::render::Camera& camera) const;
    static engine::KeyCode KeyFor(game::PlayerContext& player, bool tank);
    void ReleaseKey();
    void Drag(engine::Vec2 step);

    bool _down = false;
    engine::Vec2 _finger{0.f};
    bool _holding = false;
    engine::KeyCode _held{};
    engine::Ref<game::EnemyUnit> _target;
};

}  // namespace testing_support
