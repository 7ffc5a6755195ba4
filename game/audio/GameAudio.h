#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class Object;
}

namespace game {

class SoundEvent;

// The static door to the audio manager. Handles are 0 when nothing started.
class GameAudio {
public:
    static void Play(const SoundEvent* sound);
    static void PlayAtPosition(const SoundEvent* sound, const engine::Vec3& worldPosition);
    static int PlayLoop(const SoundEvent* sound, const engine::Object* owner);
    static void StopLoop(int handle);
    static int PlayMusic(const SoundEvent* sound, const engine::Object* owner, float fadeInSeconds);
    static void StopAllAmbience(float fadeSeconds);
};

}  // namespace game
