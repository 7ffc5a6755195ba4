#include "game/battle_ui/InGameMainUI.h"

#include "game/battle_ui/ResultsUI.h"
#include "game/types/LevelResult.h"
#include "game/ui/IUiFadeTarget.h"

namespace game {

void InGameMainUI::Awake() {
    if (!resultsUI.Get()) resultsUI = GetComponentInChildren<ResultsUI>(true);
}

void InGameMainUI::DisableInGameHud(float durationSeconds) {
    // A copy: hiding a widget may run scene code that edits the list.
    const std::vector<engine::Ref<engine::Component>> entries = disableOnLevelFinished;
    for (const auto& entry : entries) {
        if (auto* target = dynamic_cast<IUiFadeTarget*>(entry.Get())) target->DisableUI(durationSeconds);
    }
}

void InGameMainUI::OnLevelFinished(const LevelResult& result) {
    if (ResultsUI* results = resultsUI.Get()) results->Show(result);
}

}  // namespace game
