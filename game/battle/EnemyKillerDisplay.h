#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// What the defeat close-up shows of the enemy that killed the last ally; on the enemy or one of its parents.
class EnemyKillerDisplay final : public engine::Component {
public:
    std::string displayTitle;
    std::string displaySubtitle;
    engine::Ref<engine::Transform> cameraLookAt;
    float closeUpDistance = 0.f;

    bool HasCustomDistance() const { return closeUpDistance > 0.01f; }
};

}  // namespace game
