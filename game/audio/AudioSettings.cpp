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
    if (progressSave) return;
    progressSave = &PlayerProgress::Instance();
    musicVolume = static_cast<float>(progressSave->GetMusicVolume()) / 100.f;
    volumeValue = static_cast<float>(progressSave->GetVolumeValue()) / 100.f;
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
    progressSave->SetMusicVolume(ToPercent(value));
}

void AudioSettings::SetVolumeValue(float value) {
    EnsureLoaded();
    engine::Log("Setting volume value: " + FloatText(value));
    volumeValue = value;
    progressSave->SetVolumeValue(ToPercent(value));
}

void AudioSettings::Unload() {
    progressSave = nullptr;
    musicVolume = volumeValue = -1.f;
}

}  // namespace game
