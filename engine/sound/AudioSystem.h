#pragma once
#include <filesystem>

#include "engine/sound/AudioDevice.h"

namespace engine {

class Mixer;

// The process's sound output: one mixer for the whole run and the device that plays it. Without Init the
// first use of the mixer starts a null device, so code that plays sounds also runs in tests.
class AudioSystem {
public:
    // Opens the device (System falls back to silence with a log line) and, for a null device, feeds it from
    // the frame loop's AfterFrame hook at the frame's real-time pace. Calling it again replaces the device.
    static void Init(AudioDeviceKind kind);
    // Before Init: a null device keeps what it mixes, and Shutdown writes it to `file` as a WAV (headless
    // runs checked by ear or by tools).
    static void CaptureTo(std::filesystem::path file);
    // Closes the device and empties the clip cache; voices keep their state but fall silent.
    static void Shutdown();

    static Mixer& GetMixer();
    static bool IsInitialised();
    static bool IsSilent();  // true unless a system device is open

    static void SetMasterVolume(float volume);
    static float MasterVolume();
    // The listener pause: voices that follow it stop advancing until it is lifted.
    static void SetPaused(bool paused);
    static bool Paused();
};

}  // namespace engine
