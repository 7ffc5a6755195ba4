#include "game/audio/AudioSettings.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "game/progress/IProgressSave.h"
#include "game/progress/PlayerProgress.h"

namespace game {
namespace {

std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Percentages are computed in single precision, as stored values always were.
int ToPercent(float v) { return static_cast<int>(v * 100.f); }

}  // namespace

void AudioSettings::EnsureLoaded() {
    if (loaded) return;
    IProgressSave& save = PlayerProgress::Instance();
    musicVolume = static_cast<float>(save.GetMusicVolume()) / 100.f;
    volumeValue = static_cast<float>(save.GetVolumeValue()) / 100.f;
    loaded = true;
}

float AudioSettings::GetMusicValue() {
    EnsureLoaded();
    return musicVolume;
}

float AudioSettings::GetVolumeValue() {
    EnsureLoaded();
    return volumeValue;
}

void AudioSettings::SetMusicValue(float value) {
    EnsureLoaded();
    engine::Log("Setting music value: " + FloatText(value));
    musicVolume = value;
    PlayerProgress::Instance().SetMusicVolume(ToPercent(value));
}

void AudioSettings::SetVolumeValue(float value) {
    EnsureLoaded();
    engine::Log("Setting volume value: " + FloatText(value));
    volumeValue = value;
    PlayerProgress::Instance().SetVolumeValue(ToPercent(value));
}

void AudioSettings::Unload() {
    loaded = false;
    musicVolume = volumeValue = -1.f;
}

}  // namespace game
