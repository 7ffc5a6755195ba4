#include "game/audio/AudioSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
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

// A volume factor within 0..1 (infinities and huge values land on the ends); nothing for NaN, which has no
// sensible volume and would make the percentage undefined.
std::optional<float> Sane(const char* which, float v, float kept) {
    if (std::isnan(v)) {
        engine::LogWarning(std::string("AudioSettings: ") + which + " value is not a number; kept " +
                           FloatText(kept));
        return std::nullopt;
    }
    return std::clamp(v, 0.f, 1.f);
}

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
    const auto v = Sane("music", value, musicVolume);
    if (!v) return;
    musicVolume = *v;
    PlayerProgress::Instance().SetMusicVolume(ToPercent(*v));
}

void AudioSettings::SetVolumeValue(float value) {
    EnsureLoaded();
    engine::Log("Setting volume value: " + FloatText(value));
    const auto v = Sane("volume", value, volumeValue);
    if (!v) return;
    volumeValue = *v;
    PlayerProgress::Instance().SetVolumeValue(ToPercent(*v));
}

void AudioSettings::Unload() {
    loaded = false;
    musicVolume = volumeValue = -1.f;
}

}  // namespace game
