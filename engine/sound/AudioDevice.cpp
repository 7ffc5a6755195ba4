/*
 * Drives a Mixer either from SDL's callback or, without sound output, from the time passed to
 * Advance. Open tries SDL when the system device is asked for and otherwise, or on failure,
 * returns the silent one. The devices keep only a reference to the mixer and a plain pointer to
 * the capture buffer, so both must outlive the device.
 */
#include "engine/sound/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sound/Mixer.h"

namespace engine {
namespace {

// Turns elapsed time into whole frames and mixes or skips them in chunks that fit the scratch
// buffer. A step of 1/32 s owes 1500 frames, handled as 1024 and then 476.
class NullAudioDevice final : public AudioDevice {
public:
    NullAudioDevice(Mixer& mixer, std::vector<float>* capture) : _mixer(mixer), _capture(capture) {}

    bool IsSilent() const override { return true; }

    void Advance(double seconds) override {
        // A long stall (a debugger, a slow load) is not replayed in full.
        _owed += std::clamp(seconds, 0.0, 1.0) * Mixer::kSampleRate;
        while (_owed >= 1.0) {
            const int frames = static_cast<int>(std::min(_owed, double(kChunkFrames)));
            if (_capture) {
                _mixer.Mix(_scratch.data(), frames);
                // Two floats per frame, and only the part just mixed: after a short chunk the rest
                // of the buffer still holds older audio.
                _capture->insert(_capture->end(), _scratch.begin(), _scratch.begin() + 2 * frames);
            } else {
                _mixer.Advance(frames);  // no one hears it: the voices' clocks are all that matter
            }
            _owed -= frames;
        }
    }

private:
    static constexpr int kChunkFrames = 1024;
    Mixer& _mixer;
    std::vector<float>* _capture;  // what a headless run mixed, for checking by ear; null: thrown away
    // Frames due but not yet consumed. The fraction carries over between calls, so many short
    // steps don't lose time: 4.8 frames owed consumes 4 and keeps 0.8.
    double _owed = 0.0;
    std::array<float, 2 * kChunkFrames> _scratch{};
};

class SdlAudioDevice final : public AudioDevice {
public:
    static std::unique_ptr<AudioDevice> TryOpen(Mixer& mixer) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogTo(LogLevel::Warning, "engine",
                  std::string("AudioDevice: no audio subsystem (") + SDL_GetError() + "), running silent");
            return nullptr;
        }
        // Created before the device is opened, because SDL needs its address as the callback's
        // userdata.
        std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));
        SDL_AudioSpec want{};
        want.freq = Mixer::kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;  // ~10 ms: short enough for shots to feel immediate
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = device.get();
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware takes, so Mix always sees 48 kHz stereo.
        device->_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device->_id == 0) {
            LogTo(LogLevel::Warning, "engine",
                  std::string("AudioDevice: cannot open audio output (") + SDL_GetError() +
                      "), running silent");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        LogTo(LogLevel::Info, "engine",
              std::string("AudioDevice: output open on '") + (driver ? driver : "?") + "', 48000 Hz stereo");
        // SDL opens devices paused; callbacks start only from here, once the object is fully set
        // up.
        SDL_PauseAudioDevice(device->_id, 0);
        return device;
    }

    ~SdlAudioDevice() override {
        // Comes first, so that no callback can still use this object or the mixer while they are
        // torn down.
        SDL_CloseAudioDevice(_id);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool IsSilent() const override { return false; }
    void Advance(double) override {}

private:
    explicit SdlAudioDevice(Mixer& mixer) : _mixer(mixer) {}

    static void Callback(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // SDL gives the length in bytes, and a stereo float frame takes 8: 4096 bytes are 512
        // frames.
        self->_mixer.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
    }

    Mixer& _mixer;
    SDL_AudioDeviceID _id = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioDeviceKind kind, Mixer& mixer,
                                               std::vector<float>* capture) {
    if (kind == AudioDeviceKind::System) {
        // On failure control falls through to the silent device. The capture buffer isn't passed
        // here, so a working system device leaves it untouched.
        if (auto device = SdlAudioDevice::TryOpen(mixer)) return device;
    }
    return std::make_unique<NullAudioDevice>(mixer, capture);
}

}  // namespace engine
