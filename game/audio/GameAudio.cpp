/*
 * Forwards static calls to the one GameAudioManager, which Instance() finds or creates on demand,
 * so callers need neither a reference nor a setup call. Sustained sounds give back a handle for
 * StopLoop.
 */
#include "game/audio/GameAudio.h"

#include "game/audio/GameAudioManager.h"
#include "game/audio/SoundEvent.h"

namespace game {

void GameAudio::Play(const SoundEvent* sound) { GameAudioManager::Instance().PlayOneShot(sound, false, {}); }

void GameAudio::PlayAtPosition(const SoundEvent* sound, const engine::Vec3& worldPosition) {
    GameAudioManager::Instance().PlayOneShot(sound, true, worldPosition);
}

int GameAudio::PlayLoop(const SoundEvent* sound, const engine::Object* owner) {
    return GameAudioManager::Instance().StartSustained(sound, owner, true, 0.f);
}

int GameAudio::PlayUnitLoop(const SoundEvent* sound, const engine::GameObject* unit) {
    return GameAudioManager::Instance().StartUnitLoop(sound, unit);
}

void GameAudio::StopLoop(int handle) { GameAudioManager::Instance().StopLoop(handle); }

int GameAudio::PlayMusic(const SoundEvent* sound, const engine::Object* owner, float fadeInSeconds) {
    // The null test is needed here because the loop flag is read before StartSustained can turn a
    // null sound away. A sound that does not loop ends by itself.
    return GameAudioManager::Instance().StartSustained(sound, owner, sound && sound->Loop(), fadeInSeconds);
}

void GameAudio::StopAllAmbience(float fadeSeconds) {
    GameAudioManager::Instance().StopAllAmbience(fadeSeconds);
}

}  // namespace game
