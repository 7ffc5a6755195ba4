#pragma once
#include "game/events/EventBusCore.h"
#include "game/events/EventRecords.h"

namespace game {

// Progress and menu events: mission finished, bonus stars, buffs on and off, unlocks acknowledged, commander
// profile changes, arsenal camera focus. Never cleared.
class MetaEvents final : public EventBus<MetaEvents> {};

}  // namespace game
