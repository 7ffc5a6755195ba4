/*
 * Polls the earned star total each frame and rewrites the label only on a change.
 */
#include "game/menus/StarsTotalLabel.h"

#include "engine/ui/Text.h"
#include "game/progress/PlayerProgress.h"
#include "game/progress/ProgressStarsCache.h"

namespace game {

void StarsTotalLabel::Update() {
    engine::Text* text = label.Get();
    if (!text) return;
    const int total =
        ProgressStarsCache::GetTotalEarnedStars(&PlayerProgress::Instance(), levelsConfig.get());
    // _shown starts at -1, so even a total of 0 gets written.
    if (total == _shown) return;
    _shown = total;
    text->SetText(prefix + std::to_string(total));
}

}  // namespace game
