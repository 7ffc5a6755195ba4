set(_korvanth_sources AudioClip.cpp Mixer.cpp AudioDevice.cpp AudioSystem.cpp AudioClips.cpp AudioSource.cpp)
