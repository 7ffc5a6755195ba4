/*
 * Keeps at most one audio loop through a single handle, zero meaning none. Enabling stops any old
 * loop before starting another, and each update polls the projectile to end the loop once removal
 * has begun.
 */
#include "game/battle/ProjectileFlightSound.h"

#include "game/audio/GameAudio.h"
#include "game/battle/Projectile.h"

namespace game {

void ProjectileFlightSound::Awake() { _projectile = GetComponent<Projectile>(); }

void ProjectileFlightSound::OnEnable() {
    Stop();
    if (flightSound) _handle = GameAudio::PlayLoop(flightSound.get(), this);
}

void ProjectileFlightSound::OnDisable() { Stop(); }

void ProjectileFlightSound::Update() {
    const Projectile* projectile = _projectile.Get();
    if (_handle != 0 && (!projectile || projectile->RemovalStarted())) Stop();
}

void ProjectileFlightSound::Stop() {
    if (_handle != 0) GameAudio::StopLoop(_handle);
    _handle = 0;
}

}  // namespace game
