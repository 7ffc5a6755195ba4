#pragma once
#include <string>
#include <vector>

#include "engine/anim/TimelineAsset.h"

namespace engine {

// A key that sends a signal to the receivers on the track's bound object when playback crosses its time.
struct SignalKey {
    double time = 0.0;
    std::string signal;
};

// Keys at times; the director delivers each one once per crossing of its time.
class SignalTrack final : public TrackAsset {
public:
    using TrackAsset::TrackAsset;

    std::vector<SignalKey> keys;
    SignalTrack& AddSignal(double time, std::string signal);
    double ContentEnd() const override;
};

}  // namespace engine
