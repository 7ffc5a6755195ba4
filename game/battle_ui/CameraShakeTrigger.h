#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "game/battle_ui/CameraShakeConfig.h"

namespace game {

// Lets scene wiring (animation events, timeline signals, buttons) request a camera shake.
class CameraShakeTrigger final : public engine::Component {
public:
    std::string shakeId = CameraShakeIds::kGeneric;
    float intensityMultiplier = 1.f;

    void TriggerShake();
    void TriggerShake(const std::string& id);
};

}  // namespace game
