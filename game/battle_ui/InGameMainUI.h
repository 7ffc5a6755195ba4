#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class ResultsUI;
struct LevelResult;

// The root of the in-mission interface: at a mission's end it fades the battle widgets out, and after the
// result delay it hands the result to the results screen.
class InGameMainUI final : public engine::Component {
public:
    engine::Ref<ResultsUI> resultsUI;  // empty: found among the children, inactive ones included
    // Entries that are show/hide targets are hidden at the end; others and empty ones are skipped.
    std::vector<engine::Ref<engine::Component>> disableOnLevelFinished;

    void DisableInGameHud(float durationSeconds);
    void OnLevelFinished(const LevelResult& result);
    ResultsUI* Results() const { return resultsUI.Get(); }

private:
    void Awake() override;
};

}  // namespace game
