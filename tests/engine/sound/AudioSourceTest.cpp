/*
 * Plays audio sources through the real frame loop on a null device and checks their state,
 * position and use of mixer voices. The fixture starts the global audio system for each test and
 * shuts it down afterwards, and its helpers make clips of a given length and tick frames of 1/60
 * s, so the expected times follow from frame counts. Further tests cover finding clips by name and
 * a system device that fails to open. The last test needs no fixture: it loads the generated sound
 * files and measures their peaks.
 */
#include "engine/sound/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioClips.h"
#include "engine/sound/AudioSystem.h"

namespace engine {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioSystem::Init(AudioDeviceKind::Null);
        // Pause and volume are global, and one test below leaves the system paused, so both are
        // set afresh here.
        AudioSystem::SetPaused(false);
        AudioSystem::SetMasterVolume(1.f);
    }
    void TearDown() override {
        FrameLoop::Shutdown();
        AudioSystem::Shutdown();
        ResetLogSink();
    }

    // A steady mono level at 48000 samples per second: 0.25 s makes 12000 samples.
    static std::shared_ptr<const AudioClip> Clip(double seconds) {
        return AudioClip::FromSamples(std::vector<float>(std::size_t(seconds * 48000), 0.25f), 1, 48000,
                                      "tone");
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) FrameLoop::Tick(1.0 / 60);
    }
    // The clip is assigned after the component joins an active object, so the tests start playback
    // with Play themselves.
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip) {
        GameObject& go = GameObject::Create("Speaker");
        auto& source = go.AddComponent<AudioSource>();
        source.clip = std::move(clip);
        return source;
    }
};

TEST_F(AudioSourceTest, PlaysUntilTheClipEndsInTheFrameLoop) {
    AudioSource& source = MakeSource(Clip(0.25));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Frames(6);  // 0.1 s
    EXPECT_TRUE(source.isPlaying());
    // The tolerance is a little over one frame of 1/60 s.
    EXPECT_NEAR(source.time(), 0.1, 0.02);
    // Makes 18 frames in all, or 0.3 s. A source that has run out reports time 0, not the clip's
    // length.
    Frames(12);  // past 0.25 s
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingAndFieldsReachTheVoice) {
    AudioSource& source = MakeSource(Clip(0.1));
    source.loop = true;
    source.pitch = 2.f;
    source.Play();
    // At double pitch the 0.1 s clip lasts 0.05 s, so these 0.5 s cover about ten passes.
    Frames(30);
    EXPECT_TRUE(source.isPlaying());
    source.loop = false;  // heard by the end of the frame
    // About 0.17 s, more than enough for the pass in progress to end.
    Frames(10);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PauseUnPauseStopAndSetTime) {
    AudioSource& source = MakeSource(Clip(1.0));
    source.Play();
    Frames(6);
    source.Pause();
    // Read after the pause, so the position has to match exactly however many frames go by.
    const double held = source.time();
    Frames(6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), held);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    source.SetTime(0.75);
    // Reads back at once, with no frame needed to apply the new position.
    EXPECT_DOUBLE_EQ(source.time(), 0.75);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingReleasesTheVoice) {
    Mixer& mixer = AudioSystem::GetMixer();
    AudioSource& a = MakeSource(Clip(1.0));
    AudioSource& b = MakeSource(Clip(1.0));
    // Looping voices do not run out, so a falling count can come only from a release.
    a.loop = b.loop = true;
    a.Play();
    b.Play();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 2);
    a.gameObject().SetActive(false);
    // Deactivation frees the voice at once, whereas the destroyed source below is checked after a
    // frame.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1);
    EXPECT_FALSE(a.isPlaying());
    Destroy(&b.gameObject());
    Frames(1);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndADisabledSourceRefusesToPlay) {
    GameObject& go = GameObject::Create("Speaker");
    // Switched off before the component is added, so playing on awake has to wait until the clip
    // is set and the object activated.
    go.SetActive(false);
    auto& source = go.AddComponent<AudioSource>();
    source.clip = Clip(1.0);
    std::vector<std::string> lines;
    SetLogSink([&](const LogRecord& r) { lines.emplace_back(r.message); });
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("disabled audio source"), std::string::npos);
    go.SetActive(true);  // playOnAwake
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ListenerPauseSparesSourcesThatIgnoreIt) {
    AudioSource& paused = MakeSource(Clip(1.0));
    AudioSource& ui = MakeSource(Clip(1.0));
    ui.ignoreListenerPause = true;
    paused.Play();
    ui.Play();
    AudioSystem::SetPaused(true);
    Frames(6);
    // The system was paused before any frame ran, so this source never left 0, while the other one
    // had 0.1 s to advance.
    EXPECT_EQ(paused.time(), 0.0);
    EXPECT_GT(ui.time(), 0.05);
}

TEST_F(AudioSourceTest, ClipsAreFoundByNameInTheGeneratedFolderAndCached) {
    // The folder is a global setting, so it is put back at the end of the test.
    const auto saved = Paths::GeneratedDir();
    const auto dir = std::filesystem::temp_directory_path() / "korvanth_sound_generated";
    std::filesystem::create_directories(dir / "sounds");
    ASSERT_TRUE(Clip(0.05)->SaveWav(dir / "sounds" / "beep_test.wav"));
    Paths::SetGeneratedDir(dir);
    // Drops clips cached earlier, so the lookups below go to the new folder.
    AudioClips::Clear();

    auto clip = AudioClips::Get("beep_test");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.05, 1e-9);
    // Compares pointers: the second request returns the same clip object.
    EXPECT_EQ(AudioClips::Get("beep_test"), clip);

    std::vector<std::string> lines;
    SetLogSink([&](const LogRecord& r) { lines.emplace_back(r.message); });
    EXPECT_EQ(AudioClips::Get("no_such_sound"), nullptr);
    EXPECT_EQ(AudioClips::Get("no_such_sound"), nullptr);
    EXPECT_EQ(lines.size(), 1u);  // logged once, not every time it is asked for

    Paths::SetGeneratedDir(saved);
    AudioClips::Clear();
    std::filesystem::remove_all(dir);
}

TEST_F(AudioSourceTest, SystemDeviceThatCannotOpenRunsSilentAndSoundsStillEnd) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedDriver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::vector<std::string> lines;
    SetLogSink([&](const LogRecord& r) { lines.emplace_back(r.message); });
    AudioSystem::Init(AudioDeviceKind::System);
    // Restored straight after Init, before an ASSERT can leave the test early. A variable that was
    // not set is removed again instead of being set to an empty value.
    if (saved) {
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_TRUE(AudioSystem::IsInitialised());
    EXPECT_TRUE(AudioSystem::IsSilent());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("running silent"), std::string::npos) << lines.back();
    AudioSource& source = MakeSource(Clip(0.05));
    source.Play();
    // 0.1 s for a 0.05 s clip: playback time has to advance even with no device to consume the
    // sound.
    Frames(6);
    EXPECT_FALSE(source.isPlaying());
}

// The build's own clips: every one loads, has sound in it and stays below full scale.
TEST(GeneratedSounds, EveryGeneratedClipLoadsAndIsAudible) {
    const auto dir = Paths::GeneratedDir() / "sounds";
    // A missing folder skips the test, but a folder without any WAV file fails it at the final
    // count.
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no generated sounds in " << dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        auto clip = AudioClip::LoadWav(entry.path());
        ASSERT_TRUE(clip);
        float peak = 0.f;
        for (int f = 0; f < clip->frames(); ++f) {
            // Takes the loudest absolute sample over all channels, so a clip with one silent
            // channel still passes.
            for (int c = 0; c < clip->channels(); ++c) peak = std::max(peak, std::fabs(clip->Sample(f, c)));
        }
        EXPECT_GT(peak, 0.2f);
        EXPECT_LT(peak, 0.999f);
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace engine
