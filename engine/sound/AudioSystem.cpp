/*
 * Holds the one Mixer, the current device and an optional capture buffer as function-local
 * statics, created on first use. Init swaps the device and installs the frame hook that drives
 * Advance; GetMixer calls it with the null kind when no device is open. CaptureTo has to come
 * before Init, because the buffer is handed over when the device opens. Shutdown closes the
 * device, writes the capture and clears the clip cache.
 */
#include "engine/sound/AudioSystem.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/FrameLoop.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioClips.h"
#include "engine/sound/Mixer.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr int kHookSlot = 900;  // late in AfterFrame: after the frame's sounds were started

// The mixer outlives every device and every AudioSource handle: a handle from before a re-Init still
// names the same slot rather than a stranger's voice.
Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

std::unique_ptr<AudioDevice>& TheDevice() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

struct Capture {
    std::filesystem::path file;
    std::vector<float> samples;
};
Capture& TheCapture() {
    static Capture capture;
    return capture;
}

}  // namespace

void AudioSystem::CaptureTo(std::filesystem::path file) {
    TheCapture().file = std::move(file);
    TheCapture().samples.clear();
}

void AudioSystem::Init(AudioDeviceKind kind) {
    // The old device goes first, so two devices never pull from the mixer at once.
    TheDevice().reset();
    Capture& capture = TheCapture();
    TheDevice() = AudioDevice::Open(kind, TheMixer(), capture.file.empty() ? nullptr : &capture.samples);
    FrameLoop::SetHook(FrameLoop::Hook::AfterFrame, kHookSlot, [] {
        // The device is looked up on each call, so the hook idles after Shutdown and follows a
        // later Init.
        if (auto& device = TheDevice()) device->Advance(Time::UnscaledDeltaTime());
    });
}

void AudioSystem::Shutdown() {
    // A null device may hold a pointer to capture.samples, so it must be gone before the samples
    // are moved out.
    TheDevice().reset();
    Capture& capture = TheCapture();
    if (!capture.file.empty()) {
        const auto clip = AudioClip::FromSamples(std::move(capture.samples), 2, Mixer::kSampleRate);
        if (clip && clip->SaveWav(capture.file)) {
            LogTo(LogLevel::Info, "engine", "AudioSystem: mixed output written to " + capture.file.string());
        } else {
            LogTo(LogLevel::Warning, "engine", "AudioSystem: could not write " + capture.file.string());
        }
        // Forgetting the file name keeps a second Shutdown from writing again.
        capture = Capture{};
    }
    AudioClips::Clear();
}

Mixer& AudioSystem::GetMixer() {
    if (!TheDevice()) {
        LogTo(LogLevel::Info, "engine", "AudioSystem: not initialised, using the null device");
        Init(AudioDeviceKind::Null);
    }
    return TheMixer();
}

bool AudioSystem::IsInitialised() { return TheDevice() != nullptr; }

bool AudioSystem::IsSilent() { return !TheDevice() || TheDevice()->IsSilent(); }

void AudioSystem::SetMasterVolume(float volume) { GetMixer().SetMasterVolume(volume); }
float AudioSystem::MasterVolume() { return GetMixer().MasterVolume(); }
void AudioSystem::SetPaused(bool paused) { GetMixer().SetListenerPaused(paused); }
bool AudioSystem::Paused() { return GetMixer().ListenerPaused(); }

}  // namespace engine
