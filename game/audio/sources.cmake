set(_korvanth_sources AudioCategory.cpp SoundEvent.cpp GameAudioSettings.cpp GameAudioManager.cpp GameAudio.cpp AudioSettings.cpp AmbiencePlayer.cpp UiSoundConfig.cpp UiSoundService.cpp)
