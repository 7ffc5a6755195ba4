#pragma once

namespace game {

// The user's music and effects volumes as factors 0..1, stored in the progress save as whole percentages.
class AudioSettings {
public:
    static float GetMusicValue();
    static float GetVolumeValue();
    static void SetMusicValue(float value);
    static void SetVolumeValue(float value);
    // Forgets the loaded values; the next access reads the progress save again.
    static void Unload();

private:
    static void EnsureLoaded();
    static inline float musicVolume = -1.f;
    static inline float volumeValue = -1.f;
    // The store is reached through PlayerProgress on every write, never kept: tests and a data-folder change
    // may replace it.
    static inline bool loaded = false;
};

}  // namespace game
