#include "engine/anim/SignalReceiver.h"

#include <algorithm>

namespace engine {

void SignalReceiver::AddReaction(std::string signal, Reaction reaction) {
    if (!reaction) return;
    _reactions.emplace_back(std::move(signal), std::move(reaction));
}

void SignalReceiver::RemoveReactions(std::string_view signal) {
    std::erase_if(_reactions, [signal](const auto& r) { return r.first == signal; });
}

int SignalReceiver::ReactionCount(std::string_view signal) const {
    return static_cast<int>(std::count_if(_reactions.begin(), _reactions.end(),
                                          [signal](const auto& r) { return r.first == signal; }));
}

void SignalReceiver::OnSignal(std::string_view signal, PlayableDirector& /*source*/) {
    // A reaction may add or remove reactions; run a snapshot of the matching ones.
    std::vector<Reaction> matching;
    for (const auto& r : _reactions)
        if (r.first == signal) matching.push_back(r.second);
    for (const Reaction& r : matching) r();
}

}  // namespace engine
