#pragma once
#include <memory>
#include <vector>

namespace engine {

class Mixer;

enum class AudioDeviceKind {
    System,  // the platform's output through SDL; silent (with a log line) when none opens
    Null,    // no output: tests and --headless
};

// Pulls mixed audio from a Mixer. The system device does so on SDL's audio thread; the null device only
// when Advance is called, so that voices still reach their ends in a run without sound output.
class AudioDevice {
public:
    // Never fails: a system device that cannot open yields a null device. A null device appends what it
    // mixes (interleaved stereo) to `capture` when one is given.
    static std::unique_ptr<AudioDevice> Open(AudioDeviceKind kind, Mixer& mixer,
                                             std::vector<float>* capture = nullptr);
    virtual ~AudioDevice() = default;

    virtual bool IsSilent() const = 0;
    // Consumes `seconds` of audio for a device that has no clock of its own; a real device ignores it.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
