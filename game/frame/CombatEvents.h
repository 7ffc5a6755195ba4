#pragma once
#include "game/frame/EventBusCore.h"
#include "game/frame/EventRecords.h"

namespace game {

// Battle events: shots, impacts, kills, damage dealt, camera-shake requests. Emptied when a mission's
// PlayerContext wakes.
class CombatEvents final : public EventBus<CombatEvents> {};

}  // namespace game
