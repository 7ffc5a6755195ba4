#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/ISignalReceiver.h"
#include "engine/scene/Component.h"

namespace engine {

// Maps signal names to reactions wired by the scene builder, for objects whose components don't take signals
// themselves. Reactions to one name run in the order they were added; a name without a reaction is ignored.
class SignalReceiver final : public Component, public ISignalReceiver {
public:
    using Reaction = std::function<void()>;

    void AddReaction(std::string signal, Reaction reaction);
    void RemoveReactions(std::string_view signal);
    int ReactionCount(std::string_view signal) const;
    void OnSignal(std::string_view signal, PlayableDirector& source) override;

private:
    using List = std::vector<std::pair<std::string, Reaction>>;
    // Copied on change (the scene builder wires them), so a signal walks the list it started with and
    // allocates nothing while reactions add or remove reactions.
    std::shared_ptr<const List> _reactions;
};

}  // namespace engine
