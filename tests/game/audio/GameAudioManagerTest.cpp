/*
 * Tests sound playback from the GameAudio calls down to the voices held by the one
 * GameAudioManager instance, along with user volumes, ambience and button click sounds. Sounds are
 * synthesised in memory, so no audio assets are needed. A typical test starts a sound through
 * GameAudio, advances frames with Step, then reads voice counts, volumes or pans from the manager;
 * the last test also mixes real samples and measures their level. Since the manager and the volume
 * settings are shared state, the order of plays and steps within a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/AudioSystem.h"
#include "engine/sound/Mixer.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/audio/AmbiencePlayer.h"
#include "game/audio/AudioSettings.h"
#include "game/audio/GameAudio.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/SoundEvent.h"
#include "game/audio/UiSoundConfig.h"
#include "game/audio/UiSoundService.h"
#include "game/progress/PlayerProgress.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace game;

namespace {

// Builds a sound with a single mono clip at a constant level of 0.1, so picking a clip leaves
// nothing to chance. The length follows from the sample count: 0.1 seconds gives a tenth of
// kSampleRate samples.
std::shared_ptr<SoundEvent> MakeSound(AudioCategory category, float seconds = 1.f, bool loop = false) {
    auto s = std::make_shared<SoundEvent>();
    s->category = category;
    s->loop = loop;
    s->clips.push_back(engine::AudioClip::FromSamples(
        std::vector<float>(static_cast<std::size_t>(seconds * engine::AudioClip::kSampleRate), 0.1f), 1,
        engine::AudioClip::kSampleRate));
    return s;
}

class GameAudioManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder.emplace();
    }
    void TearDown() override {
        // The engine goes down first and the folder after it, so anything touching saved data
        // during teardown still finds the scoped folder.
        EngineTest::TearDown();
        folder.reset();
    }
    // An orthographic camera at the origin looking along +Z: viewport x = 0.5 + world x / 10.
    engine::render::Camera& MakeCamera() {
        engine::GameObject& go = engine::GameObject::Create("MainCamera");
        go.tag = "MainCamera";
        auto& cam = go.AddComponent<engine::render::Camera>();
        cam.orthographic = true;
        cam.orthographicSize = 5.f;
        // A half-height of 5 with a fixed aspect of 1 makes the view 10 units wide whatever the
        // screen size, so world x = 5 lands exactly on viewport x = 1.
        cam.aspectOverride = 1.f;
        return cam;
    }
    std::optional<testing_support::ScopedDataFolder> folder;
};

}  // namespace

TEST_F(GameAudioManagerTest, ScreenPlacementTable) {
    MakeCamera();
    auto sound = MakeSound(AudioCategory::PlayerImpact);
    struct Case {
        const char* name;
        engine::Vec3 world;
        bool plays;
        float pan;
        float volume;
    };
    // By the camera's formula, x = 7 is viewport 1.2 and still plays, at full pan and the edge
    // volume of 0.4, while x = 8.1 is viewport 1.31 and is refused. The last case is centred in x
    // but has negative depth, so depth alone must reject it.
    const Case cases[] = {
        {"centre", {0.f, 0.f, 10.f}, true, 0.f, 1.f},
        {"right edge", {5.f, 0.f, 10.f}, true, 0.85f, 0.4f},
        {"off-screen within the margin", {7.f, 0.f, 10.f}, true, 1.f, 0.4f},
        {"beyond the margin", {8.1f, 0.f, 10.f}, false, 0.f, 0.f},
        {"behind the camera", {0.f, 0.f, -10.f}, false, 0.f, 0.f},
    };
    GameAudioManager& m = GameAudioManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float volume = -1.f, pan = -1.f;
        EXPECT_EQ(m.TryComputeSpatial(*sound, c.world, volume, pan), c.plays);
        if (c.plays) {
            EXPECT_NEAR(pan, c.pan, 1e-4f);
            EXPECT_NEAR(volume, c.volume, 1e-4f);
        }
        // No frame is stepped between cases, so earlier voices are still active; the difference
        // isolates what this one play added.
        const int before = m.ActiveOneShotCount();
        GameAudio::PlayAtPosition(sound.get(), c.world);
        EXPECT_EQ(m.ActiveOneShotCount() - before, c.plays ? 1 : 0);
    }
}

TEST_F(GameAudioManagerTest, CategoryLimitsStealTheOldestOrRefuse) {
    GameAudioManager& m = GameAudioManager::Instance();
    auto enemy = MakeSound(AudioCategory::EnemyWeapon, 5.f);
    for (int i = 0; i < 5; ++i) {
        GameAudio::Play(enemy.get());
        // A short step between plays gives each voice a different start time, which makes "oldest"
        // well defined. All five last 5 seconds, so none ends by itself.
        Step(1, 0.01);
    }
    const auto firstFive = m.ActiveOneShotSources();
    GameAudio::Play(enemy.get());
    EXPECT_EQ(m.ActiveInCategory(AudioCategory::EnemyWeapon), 5);
    const auto after = m.ActiveOneShotSources();
    EXPECT_EQ(std::count(after.begin(), after.end(), firstFive[1]), 1);
    // The active list is in start order, so once the first voice has been taken the second one,
    // firstFive[1], moves to the front.
    EXPECT_EQ(after.front(), firstFive[1]) << "the first-started voice was the one recycled";

    auto weapon = MakeSound(AudioCategory::PlayerWeapon, 5.f);
    // Twenty plays in one frame all keep their voices, although five enemy voices are active too:
    // limits are counted per category.
    for (int i = 0; i < 20; ++i) GameAudio::Play(weapon.get());
    EXPECT_EQ(m.ActiveInCategory(AudioCategory::PlayerWeapon), 20);

    // A full category that does not steal refuses the new sound.
    auto settings = std::make_shared<GameAudioSettings>();
    // One voice and no stealing for UI, so the second click below must leave the count at 1.
    settings->categories = {{AudioCategory::UI, 1, 1.f, false}};
    m.settings = settings;
    auto click = MakeSound(AudioCategory::UI, 5.f);
    GameAudio::Play(click.get());
    GameAudio::Play(click.get());
    EXPECT_EQ(m.ActiveInCategory(AudioCategory::UI), 1);
}

TEST_F(GameAudioManagerTest, OneShotsEndAndVoicesArePooled) {
    GameAudioManager& m = GameAudioManager::Instance();
    auto s = MakeSound(AudioCategory::PlayerImpact, 0.1f);
    // Equal range ends make the picked pitch exactly 2.
    s->pitch = {2.f, 2.f};  // 0.05 s of sound, ended after 0.05 + 0.05 s
    GameAudio::Play(s.get());
    // Five steps make 0.08 s, short of the 0.1 s end; the next five reach 0.16 s, past it.
    Step(5, 0.016);
    EXPECT_EQ(m.ActiveOneShotCount(), 1);
    Step(5, 0.016);
    EXPECT_EQ(m.ActiveOneShotCount(), 0);
    EXPECT_EQ(m.FreeVoiceCount(), 1);
    GameAudio::Play(s.get());
    EXPECT_EQ(m.FreeVoiceCount(), 0) << "the idle voice is reused";
}

TEST_F(GameAudioManagerTest, SustainedSoundsFadeInRealTimeAndFollowUserVolume) {
    GameAudioManager& m = GameAudioManager::Instance();
    PlayerProgress::Instance().SetMusicVolume(50);
    // Unloading drops the volumes already read, so the next use takes the 50 just written to the
    // progress, as 0.5.
    AudioSettings::Unload();
    auto ambient = MakeSound(AudioCategory::Ambient, 2.f, true);
    const int loop = GameAudio::PlayLoop(ambient.get(), nullptr);
    ASSERT_NE(loop, 0);
    // The ambient level of 0.7 times the user's 0.5 gives 0.35 at once, since no fade was asked
    // for.
    EXPECT_NEAR(m.LoopSource(loop)->volume, 0.7f * 0.5f, 1e-5f);
    Step();
    EXPECT_NEAR(m.LoopSource(loop)->volume, 0.7f * 0.5f, 1e-5f);
    AudioSettings::SetMusicValue(1.f);
    Step();
    EXPECT_NEAR(m.LoopSource(loop)->volume, 0.7f, 1e-5f) << "a volume change reaches a playing loop";

    // With game time frozen, the fades below can only move if they run on real time.
    engine::Time::SetTimeScale(0.f);
    const int music = GameAudio::PlayMusic(MakeSound(AudioCategory::Special, 10.f, true).get(), nullptr, 2.f);
    EXPECT_NEAR(m.LoopSource(music)->volume, 0.f, 1e-6f);
    Step(50, 0.02);  // 1 s of real time, no game time
    // One second of a 2 s fade gives 0.5, with the music value now at 1. The tolerance of 0.03
    // covers a frame or so of difference, as one 0.02 s step moves the fade by 0.01.
    EXPECT_NEAR(m.LoopSource(music)->volume, 0.5f, 0.03f);
    // Stopping everything with a 1 s fade silences the half-faded music after 0.5 s.
    GameAudio::StopAllAmbience(1.f);
    // The fade falls at a rate of one full level per second, whatever level it starts from. From
    // 0.5, 24 steps (0.48 s) leave the loop alive and two more (0.52 s) end it.
    Step(24, 0.02);
    EXPECT_NE(m.LoopSource(music), nullptr);
    Step(2, 0.02);
    EXPECT_EQ(m.LoopSource(music), nullptr);
    engine::Time::SetTimeScale(1.f);
    // Zero is the handle of a refused loop and 12345 was never handed out; stopping either must do
    // nothing, and the test passes by getting through both calls.
    GameAudio::StopLoop(0);
    GameAudio::StopLoop(12345);
}

TEST_F(GameAudioManagerTest, LoopBoundToAnOwnerStopsAfterTheOwnerGoes) {
    GameAudioManager& m = GameAudioManager::Instance();
    engine::GameObject& owner = engine::GameObject::Create("owner");
    const int loop = GameAudio::PlayLoop(MakeSound(AudioCategory::Ambient, 1.f, true).get(), &owner);
    Step();
    EXPECT_NE(m.LoopSource(loop), nullptr);
    engine::Destroy(&owner);
    // Two frames are allowed after Destroy, so the test does not require the loop to vanish in the
    // very frame its owner goes.
    Step();
    Step();
    EXPECT_EQ(m.LoopSource(loop), nullptr);
}

TEST_F(GameAudioManagerTest, AmbiencePlayerStartsOneFrameLaterAndNotWhenDisabledAtOnce) {
    GameAudioManager& m = GameAudioManager::Instance();
    engine::GameObject& go = engine::GameObject::Create("ambience");
    // The object is inactive while the component is added, so the ambient sound is set before the
    // player is first enabled.
    go.SetActive(false);
    auto& player = go.AddComponent<AmbiencePlayer>();
    player.ambient = MakeSound(AudioCategory::Ambient, 1.f, true);
    go.SetActive(true);
    // Switched on and off within one frame: the delayed start must be dropped, not merely put off,
    // so two later frames still show no loop.
    go.SetActive(false);
    Step(2);
    EXPECT_EQ(m.LoopCount(), 0);
    go.SetActive(true);
    EXPECT_EQ(m.LoopCount(), 0);
    Step();
    EXPECT_EQ(m.LoopCount(), 1);
    EXPECT_TRUE(player.Handle().IsValid());
    go.SetActive(false);
    // Checked without a step: disabling removes the loop at once, unlike starting, which waits a
    // frame.
    EXPECT_EQ(m.LoopCount(), 0);
}

TEST(SoundEventPicks, RangesAndVolumePercentages) {
    SoundEvent s;
    s.pitch = {0.f, 0.f};
    // A picked pitch of zero is raised to 0.01, so it stays positive.
    EXPECT_FLOAT_EQ(s.PickPitch(), 0.01f);
    s.volume = {-1.f, -0.5f};
    EXPECT_FLOAT_EQ(s.PickVolume(), 0.f);
    // The ends are given in reverse order, and picks must still fall between 0.2 and 0.8. The draw
    // is random, hence the hundred tries.
    s.volume = {0.8f, 0.2f};
    for (int i = 0; i < 100; ++i) {
        const float v = s.PickVolume();
        EXPECT_GE(v, 0.2f);
        EXPECT_LE(v, 0.8f);
    }
}

TEST_F(GameAudioManagerTest, UserVolumesArePercentagesInTheProgressSave) {
    PlayerProgress::Instance().SetMusicVolume(35);
    AudioSettings::Unload();
    EXPECT_FLOAT_EQ(AudioSettings::GetMusicValue(), 0.35f);
    AudioSettings::SetVolumeValue(0.678f);
    // The save holds whole percentages and cuts off the fraction, 67.8 becoming 67, while the
    // running settings keep the exact 0.678.
    EXPECT_EQ(PlayerProgress::Instance().GetVolumeValue(), 67);
    EXPECT_FLOAT_EQ(AudioSettings::GetVolumeValue(), 0.678f);
    EXPECT_TRUE(log.Contains("Setting volume value: 0.678"));
    AudioSettings::SetVolumeValue(0.29f);  // 29 in single precision; double arithmetic would give 28
    EXPECT_EQ(PlayerProgress::Instance().GetVolumeValue(), 29);
}

namespace {
// Runs on the plain engine fixture, without the scoped data folder that the manager tests set up.
class UiSoundTest : public testing_support::EngineTest {
protected:
};
}  // namespace

TEST_F(UiSoundTest, ButtonsAreBoundOnceAndStaySilentWithoutASet) {
    engine::GameObject& root = engine::GameObject::Create("panel");
    engine::GameObject& a = engine::GameObject::Create("a", &root.transform());
    engine::GameObject& hidden = engine::GameObject::Create("hidden", &root.transform());
    auto& buttonA = a.AddComponent<engine::Button>();
    auto& buttonHidden = hidden.AddComponent<engine::Button>();
    hidden.SetActive(false);

    UiSoundService::BindHierarchy(&root);
    // Binding the same tree twice must leave one listener per button; a second one would play two
    // clicks for each press.
    UiSoundService::BindHierarchy(&root);
    EXPECT_EQ(buttonA.onClick.Count(), 1u);
    EXPECT_EQ(buttonHidden.onClick.Count(), 1u) << "inactive buttons are bound too";
    hidden.SetActive(true);

    GameAudioManager& m = GameAudioManager::Instance();
    buttonA.onClick.Invoke();
    EXPECT_EQ(m.ActiveOneShotCount(), 0) << "no set in use yet";

    auto config = std::make_shared<UiSoundConfig>();
    config->buttonClick = MakeSound(AudioCategory::UI, 0.2f);
    // The panel is switched off so that the binder already has its set when switching the panel on
    // enables it.
    root.SetActive(false);
    root.AddComponent<UiButtonClickSound>().uiSounds = config;
    root.SetActive(true);
    EXPECT_EQ(UiSoundService::Config(), config.get());
    EXPECT_EQ(buttonA.onClick.Count(), 1u) << "enabling the binder bound nothing twice";
    buttonA.onClick.Invoke();
    EXPECT_EQ(m.ActiveOneShotCount(), 1);

    engine::GameObject& late = engine::GameObject::Create("late", &root.transform());
    auto& lateButton = late.AddComponent<engine::Button>();
    EXPECT_EQ(lateButton.onClick.Count(), 0u) << "buttons added later wait for a new bind";
    // Rebind walks the tree again and picks up the new button.
    root.GetComponent<UiButtonClickSound>()->Rebind();
    EXPECT_EQ(lateButton.onClick.Count(), 1u);
    UiSoundService::Init(nullptr);
    EXPECT_EQ(UiSoundService::Config(), config.get()) << "an empty set does not replace the one in use";
}

namespace {

// A second of seeded noise: two copies heard in step add to twice the level, apart to about 1.4 times.
std::shared_ptr<SoundEvent> MakeEngineLoop() {
    auto s = std::make_shared<SoundEvent>();
    s->category = AudioCategory::Special;
    s->loop = true;
    std::vector<float> samples(static_cast<std::size_t>(engine::AudioClip::kSampleRate));
    std::uint32_t state = 12345u;
    for (float& v : samples) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed starting state yields the same noise
        // on every run.
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; dividing by 8388608 and taking 1
        // away maps them to -1 up to just under 1, then scaled to a twentieth.
        v = 0.05f * (static_cast<float>(state >> 8) / 8388608.f - 1.f);
    }
    s->clips.push_back(engine::AudioClip::FromSamples(std::move(samples), 1, engine::AudioClip::kSampleRate));
    return s;
}

// Pulls the given length of sound straight from the mixer and returns its root mean square level.
// The buffer has two floats per frame, while Mix takes the number of frames, hence the halving.
float MixedRms(float seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * engine::AudioClip::kSampleRate) * 2u);
    engine::AudioSystem::GetMixer().Mix(out.data(), static_cast<int>(out.size() / 2u));
    double sum = 0.0;
    for (const float v : out) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(out.size())));
}

}  // namespace

// A unit's engine or rotor is placed on screen as one-shots are, every frame, and follows its unit; it
// starts at a random point of its clip, so loops of one clip never add in phase; and it holds a voice of its
// category's limit.
TEST_F(GameAudioManagerTest, UnitLoopsAreHeardWhereTheirUnitsAreAndNeverInStep) {
    MakeCamera();
    auto sound = MakeEngineLoop();
    GameAudioManager& audio = GameAudioManager::Instance();
    auto unitAt = [](const char* name, engine::Vec3 at) -> engine::GameObject& {
        engine::GameObject& go = engine::GameObject::Create(name);
        go.transform().SetPosition(at);
        return go;
    };
    engine::GameObject& centre = unitAt("Centre", {0.f, 0.f, 10.f});
    engine::GameObject& right = unitAt("Right", {5.f, 0.f, 10.f});
    engine::GameObject& behind = unitAt("Behind", {0.f, 0.f, -10.f});
    const float level = MixedRms(0.05f);  // nothing yet
    EXPECT_EQ(level, 0.f);

    const int a = GameAudio::PlayUnitLoop(sound.get(), &centre);
    ASSERT_NE(a, 0);
    Step();
    // The reference level has to be measured now, while the centre loop is the only one playing.
    const float one = MixedRms(0.5f);
    EXPECT_GT(one, 0.f);
    const int b = GameAudio::PlayUnitLoop(sound.get(), &right);
    const int c = GameAudio::PlayUnitLoop(sound.get(), &behind);
    ASSERT_NE(b, 0);
    ASSERT_NE(c, 0);
    Step();
    const engine::AudioSource* atCentre = audio.LoopSource(a);
    const engine::AudioSource* atRight = audio.LoopSource(b);
    const engine::AudioSource* atBack = audio.LoopSource(c);
    EXPECT_NEAR(atCentre->panStereo, 0.f, 1e-6f);
    EXPECT_NEAR(atRight->panStereo, 0.85f, 1e-5f);
    // Comparing with the centred loop tests the edge factor of 0.4 alone, free of the sound's own
    // base level.
    EXPECT_NEAR(atRight->volume, atCentre->volume * 0.4f, 1e-5f);
    EXPECT_EQ(atBack->volume, 0.f);  // culled: silent, still running
    EXPECT_TRUE(atBack->isPlaying());
    // The times differ because of the random starts; the first loop also began a frame earlier, so
    // the comparison of the second and third, started together, is the stricter one.
    EXPECT_NE(atCentre->time(), atRight->time());
    EXPECT_NE(atRight->time(), atBack->time());

    // The unit moves into view: its loop follows it.
    behind.transform().SetPosition({0.f, 0.f, 10.f});
    Step();
    EXPECT_NEAR(atBack->volume, atCentre->volume, 1e-6f);
    // Three loops at one spot, apart: well under three times one loop's level (in step it would be three).
    right.transform().SetPosition({0.f, 0.f, 10.f});
    Step();
    const float three = MixedRms(0.5f);
    // Independent noise adds in power, so three loops should give about the square root of 3, or
    // 1.73 times one, inside the bounds of 1.3 and 2.2.
    EXPECT_GT(three, 1.3f * one);
    EXPECT_LT(three, 2.2f * one);

    // The category's limit (4 for special sounds) counts the loops.
    EXPECT_EQ(audio.ActiveInCategory(AudioCategory::Special), 3);
    engine::GameObject& fourth = unitAt("Fourth", {1.f, 0.f, 10.f});
    engine::GameObject& fifth = unitAt("Fifth", {2.f, 0.f, 10.f});
    EXPECT_NE(GameAudio::PlayUnitLoop(sound.get(), &fourth), 0);
    // The fourth loop fills the category, and a fifth is refused with 0 instead of stealing a
    // voice.
    EXPECT_EQ(GameAudio::PlayUnitLoop(sound.get(), &fifth), 0);
    GameAudio::StopLoop(a);
    // StopLoop without a fade frees the place at once, with no step, taking the count from 4 to 3.
    EXPECT_EQ(audio.ActiveInCategory(AudioCategory::Special), 3);
    engine::Destroy(&right);  // a loop ends with its unit
    Step(2);
    EXPECT_EQ(audio.ActiveInCategory(AudioCategory::Special), 2);
    // With two places free again, the unit refused earlier now gets its loop.
    EXPECT_NE(GameAudio::PlayUnitLoop(sound.get(), &fifth), 0);
}
