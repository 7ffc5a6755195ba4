/*
 * Passes each timeline signal on to the receivers collected in Awake, unless an armed health check
 * has failed. Receivers added to the object after Awake are not in the list.
 */
#include "game/battle/TimelineSignalBridge.h"

#include "engine/scene/GameObject.h"
#include "game/battle/Health.h"
#include "game/battle/IEnemyTimelineReceiver.h"

namespace game {

void TimelineSignalBridge::Awake() {
    std::vector<IEnemyTimelineReceiver*> found;
    gameObject().GetComponents<IEnemyTimelineReceiver>(found);
    _receivers.assign(found.begin(), found.end());
}

void TimelineSignalBridge::OnTimelineSignal(std::string_view signalKey) {
    if (Blocked()) return;
    for (const auto& ref : _receivers)
        if (IEnemyTimelineReceiver* receiver = ref.Get()) receiver->OnTimelineSignal(signalKey);
}

void TimelineSignalBridge::OnTimelineSignalWithTarget(AllyUnit* ally) {
    if (Blocked()) return;
    for (const auto& ref : _receivers)
        if (IEnemyTimelineReceiver* receiver = ref.Get()) receiver->OnTimelineSignalWithAlly(ally);
}

void TimelineSignalBridge::ConditionHealth(const Health* health) {
    // A failure sticks: after one health that is null, destroyed or at 0, a later healthy one
    // can't bring the result back to true. StopConditionCheck does that.
    _lastConditionsPass =
        _lastConditionsPass && health && !health->IsDestroyed() && health->CurrentHealth() > 0;
}

void TimelineSignalBridge::StopConditionCheck() {
    _conditionCheckActive = false;
    _lastConditionsPass = true;
}

}  // namespace game
