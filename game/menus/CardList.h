#pragma once
// What the buff and support tabs do alike with their row of cards: hear their clicks, grey out the ones the
// stars do not unlock yet, and keep one selected.
#include <algorithm>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/scene/Object.h"
#include "game/progress/PlayerProgress.h"

namespace game {

class LevelsConfig;

namespace card_list {

template <typename Card, typename Owner>
void WireClicks(const std::vector<engine::Ref<Card>>& cards, Owner* owner, void (Owner::*onClick)(Card*),
                bool subscribe) {
    for (const auto& c : cards) {
        Card* card = c.Get();
        if (!card) continue;
        if (subscribe) {
            card->Clicked += engine::Delegate<void(Card*)>(owner, onClick);
        } else {
            card->Clicked -= engine::Delegate<void(Card*)>(owner, onClick);
        }
    }
}

template <typename Card>
void MarkUnlocked(const std::vector<engine::Ref<Card>>& cards, const LevelsConfig* levels) {
    IProgressSave* save = &PlayerProgress::Instance();
    for (const auto& c : cards)
        if (Card* card = c.Get(); card && card->Config())
            card->SetActivity(card->Config()->IsUnlockedByStars(save, levels));
}

// The card at `preferred` (clamped), else the next one still there, wrapping round; null when none is.
template <typename Card>
Card* DefaultCard(const std::vector<engine::Ref<Card>>& cards, int preferred) {
    if (cards.empty()) return nullptr;
    const int count = static_cast<int>(cards.size());
    const int start = std::clamp(preferred, 0, count - 1);
    for (int i = 0; i < count; ++i)
        if (Card* card = cards[static_cast<std::size_t>((start + i) % count)].Get()) return card;
    return nullptr;
}

template <typename Card>
void MarkSelected(const std::vector<engine::Ref<Card>>& cards, const Card* selected) {
    for (const auto& c : cards)
        if (Card* other = c.Get()) other->SetSelected(other == selected);
}

}  // namespace card_list
}  // namespace game
