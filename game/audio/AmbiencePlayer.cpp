/*
 * Starts a sustained sound through GameAudio and stops it on disable, naming this component as the
 * loop's owner.
 */
#include "game/audio/AmbiencePlayer.h"

#include "game/audio/GameAudio.h"
#include "game/audio/SoundEvent.h"

namespace game {

void AmbiencePlayer::OnEnable() {
    if (ambient) _startRoutine = StartRoutine(StartLoop());
}

engine::Routine AmbiencePlayer::StartLoop() {
    co_await engine::NextFrame();
    if (IsActiveAndEnabled() && ambient) {
        if (_handle.IsValid()) GameAudio::StopLoop(_handle.Id);
        _handle.Id = GameAudio::PlayLoop(ambient.get(), this);
    }
    _startRoutine = {};
}

void AmbiencePlayer::OnDisable() {
    if (_startRoutine) {
        // Cancels a start still waiting for its frame, so that it does not run after the disable.
        StopRoutine(_startRoutine);
        _startRoutine = {};
    }
    if (_handle.IsValid()) GameAudio::StopLoop(_handle.Id);
    _handle.Id = 0;
}

}  // namespace game
