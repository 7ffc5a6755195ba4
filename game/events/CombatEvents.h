#pragma once
#include "game/events/EventBusCore.h"
#include "game/events/EventRecords.h"

namespace game {

// Battle events: shots, impacts, kills, damage dealt, camera-shake requests. Emptied when a mission's
// PlayerContext wakes.
class CombatEvents final : public EventBus<CombatEvents> {};

}  // namespace game
