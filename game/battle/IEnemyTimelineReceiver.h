#pragma once
#include <string_view>

namespace game {

class AllyUnit;

// Receives the timeline signals that a unit's TimelineSignalBridge hands on.
class IEnemyTimelineReceiver {
public:
    virtual ~IEnemyTimelineReceiver() = default;
    virtual void OnTimelineSignal(std::string_view signalKey) = 0;
    virtual void OnTimelineSignalWithAlly(AllyUnit* ally) = 0;
};

}  // namespace game
