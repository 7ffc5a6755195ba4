#pragma once
#include "scenes/battle/UnitVisuals.h"

namespace engine {
class GameObject;
}

namespace scenes::battle {

// Flames licking up from a wreck with a column of dark smoke, looping until the wreck goes. `scale` 1 fits a
// tank's engine deck.
void BuildFireVisual(engine::GameObject& root, float scale = 1.f);

// The nuclear truck's blast: a white-orange fireball 30 m across, a ring of dust racing out along the ground
// and a rising column that spreads into a cap. Plays on awake; about 20 s to clear.
void BuildNuclearBlastVisual(engine::GameObject& root);

// A soldier's limp body: pelvis, torso, head, arms and legs on their own rigid bodies (kinematic until
// thrown), tied by cone-twist joints, under an inactive child "Ragdoll" of `root` in the soldier's pose.
engine::GameObject& BuildSoldierRagdoll(engine::GameObject& root, Side side);

}  // namespace scenes::battle
