#pragma once
#include "game/battle/BattlePrefill.h"

namespace scenes {

class MissionLayout;

// What the mission's battle can keep alive at once, from its layout: the player's weapons, every placed
// shooter's weapon at its fire interval and salvo, and the death and break effects of the units placed.
game::BattlePrefill PlanMissionPrefill(const MissionLayout& layout);

// Fills the battle's pools to that plan; logs the time it took.
void PrefillMissionPools(const MissionLayout& layout);

}  // namespace scenes
