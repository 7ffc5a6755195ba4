#pragma once
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

namespace game {

class SoundEvent;

// The static door to the audio manager. Handles are 0 when nothing started.
class GameAudio {
public:
    static void Play(const SoundEvent* sound);
    static void PlayAtPosition(const SoundEvent* sound, const engine::Vec3& worldPosition);
    static int PlayLoop(const SoundEvent* sound, const engine::Object* owner);
    // A unit's engine or rotor, heard where the unit is (GameAudioManager::StartUnitLoop).
    static int PlayUnitLoop(const SoundEvent* sound, const engine::GameObject* unit);
    static void StopLoop(int handle);
    static int PlayMusic(const SoundEvent* sound, const engine::Object* owner, float fadeInSeconds);
    static void StopAllAmbience(float fadeSeconds);
};

}  // namespace game
