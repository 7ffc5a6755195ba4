#pragma once
#include <string_view>

namespace engine {

class PlayableDirector;

// Implemented by components that take timeline signals. Every receiver on a signal track's bound object gets
// each signal, in component order, whether or not the object is active (a signal may be what activates it).
class ISignalReceiver {
public:
    virtual ~ISignalReceiver() = default;
    virtual void OnSignal(std::string_view signal, PlayableDirector& source) = 0;
};

}  // namespace engine
