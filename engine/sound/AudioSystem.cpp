#include "engine/sound/AudioSystem.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/FrameLoop.h"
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

}  // namespace

void AudioSystem::Init(AudioDeviceKind kind) {
    TheDevice().reset();
    TheDevice() = AudioDevice::Open(kind, TheMixer());
    FrameLoop::SetHook(FrameLoop::Hook::AfterFrame, kHookSlot, [] {
        if (auto& device = TheDevice()) device->Advance(Time::UnscaledDeltaTime());
    });
}

void AudioSystem::Shutdown() {
    TheDevice().reset();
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
