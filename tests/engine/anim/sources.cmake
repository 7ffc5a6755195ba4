set(_korvanth_sources
    AnimatorTest.cpp
    CameraBrainTest.cpp
    ParticleSystemRendererTest.cpp
    ParticleSystemTest.cpp
    PlayableDirectorTest.cpp
)
