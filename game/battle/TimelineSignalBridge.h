#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class AllyUnit;
class Health;
class IEnemyTimelineReceiver;

// Hands timeline signals to every receiver on its object, behind an optional health gate that scene data
// arms and feeds (StartConditionCheck, ConditionHealth, StopConditionCheck).
class TimelineSignalBridge final : public engine::Component {
public:
    void OnTimelineSignal(std::string_view signalKey);
    void OnTimelineSignalWithTarget(AllyUnit* ally);
    void StartConditionCheck() { _conditionCheckActive = true; }
    void ConditionHealth(const Health* health);
    void StopConditionCheck();

    bool IsConditionCheckActive() const { return _conditionCheckActive; }
    bool LastConditionsPass() const { return _lastConditionsPass; }

private:
    void Awake() override;
    bool Blocked() const { return _conditionCheckActive && !_lastConditionsPass; }

    std::vector<engine::Ref<IEnemyTimelineReceiver>> _receivers;  // weak: a receiver may go first
    bool _conditionCheckActive = false;
    bool _lastConditionsPass = true;
};

}  // namespace game
