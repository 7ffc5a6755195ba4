/*
 * Keeps reactions by signal name in a list that is replaced as a whole, so a reaction added while
 * a signal is being handled first runs at the next one.
 */
#include "engine/anim/SignalReceiver.h"

#include <algorithm>

namespace engine {

void SignalReceiver::AddReaction(std::string signal, Reaction reaction) {
    // Calling an empty std::function throws, so empty ones never enter the list.
    if (!reaction) return;
    auto next = _reactions ? std::make_shared<List>(*_reactions) : std::make_shared<List>();
    next->emplace_back(std::move(signal), std::move(reaction));
    _reactions = std::move(next);
}

void SignalReceiver::RemoveReactions(std::string_view signal) {
    // Covers a receiver without a list as well, so the dereference below is valid, and avoids a
    // copy when no name matches.
    if (ReactionCount(signal) == 0) return;
    auto next = std::make_shared<List>(*_reactions);
    std::erase_if(*next, [signal](const auto& r) { return r.first == signal; });
    _reactions = std::move(next);
}

int SignalReceiver::ReactionCount(std::string_view signal) const {
    if (!_reactions) return 0;
    return static_cast<int>(std::count_if(_reactions->begin(), _reactions->end(),
                                          [signal](const auto& r) { return r.first == signal; }));
}

void SignalReceiver::OnSignal(std::string_view signal, PlayableDirector& /*source*/) {
    // A reaction may add or remove reactions, or destroy this receiver: walk the list as it was.
    const std::shared_ptr<const List> list = _reactions;
    if (!list) return;
    for (const auto& [name, reaction] : *list)
        if (name == signal) reaction();
}

}  // namespace engine
