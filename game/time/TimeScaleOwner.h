#pragma once

namespace game {

// The one owner of the game's time scale and physics step. Pause and the last-kill slow motion are held as
// separate requests and combined here (paused: 0; otherwise the slow-motion scale, else 1), so that
// neither undoes the other: ending a slow motion never unpauses, and closing a pause returns to a slow
// motion still running. Nothing else in the game writes engine::Time's scale or physics step: a scene load
// goes through ResetToNormal.
class TimeScaleOwner {
public:
    static void SetPaused(bool paused);
    static bool IsPaused() { return _paused; }

    // Slows the game to `scale` with physics stepped every `fixedDeltaTime` seconds of game time. A new
    // slow motion replaces a running one; the normal physics step is the one from before the first.
    static void BeginSlowMotion(float scale, float fixedDeltaTime);
    static void EndSlowMotion();
    static bool IsSlowMotion() { return _slowMotion; }

    // Back to normal speed, unpaused (a mission being loaded).
    static void ResetToNormal();
    static void ResetStatics();

private:
    static void Apply();

    static inline bool _paused = false;
    static inline bool _slowMotion = false;
    static inline float _slowScale = 1.f;
    static inline float _slowFixedDeltaTime = 0.02f;
    static inline float _normalFixedDeltaTime = 0.02f;
};

}  // namespace game
