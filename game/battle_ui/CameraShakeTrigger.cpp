/*
 * Publishes a shake request on the combat bus, with the configured or a given identifier and the
 * component's intensity.
 */
#include "game/battle_ui/CameraShakeTrigger.h"

#include "game/events/CombatEvents.h"

namespace game {

void CameraShakeTrigger::TriggerShake() { TriggerShake(shakeId); }

void CameraShakeTrigger::TriggerShake(const std::string& id) {
    CombatEvents::Publish(CameraShakeRequestedEvent(id, intensityMultiplier));
}

}  // namespace game
