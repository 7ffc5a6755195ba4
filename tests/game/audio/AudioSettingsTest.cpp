/*
 * Checks that user volumes are cleaned on the way in and stored as whole percentages in the
 * player's progress. Each test writes through the settings, then reads both the live value and the
 * stored one. A temporary data folder keeps the saves of one test away from the next.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "game/audio/AudioSettings.h"
#include "game/progress/PlayerProgress.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using namespace game;

namespace {

class AudioSettingsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder.emplace();
        // The settings keep their values in static state, so they are dropped once the fresh
        // folder is in place and are read anew from there.
        AudioSettings::Unload();
    }
    void TearDown() override {
        AudioSettings::Unload();
        folder.reset();
        EngineTest::TearDown();
    }
    std::optional<testing_support::ScopedDataFolder> folder;
};

// Values past the ends land on them; the stored percentage is always defined (UBSan trips on the cast if
// not).
TEST_F(AudioSettingsTest, ValuesOutsideZeroToOneAreClampedBeforeTheyAreStored) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        float expected;
        int stored;
    };
    // The value 3e38 is finite, but times 100 it overflows a float, so clamping has to come before
    // the conversion to a percentage. The expected values are exact in binary, which allows plain
    // equality below.
    const Case cases[] = {
        {0.5f, 0.5f, 50}, {0.f, 0.f, 0},    {1.f, 1.f, 100}, {1.5f, 1.f, 100},
        {-0.2f, 0.f, 0},  {kInf, 1.f, 100}, {-kInf, 0.f, 0}, {3e38f, 1.f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        AudioSettings::SetMusicValue(c.value);
        AudioSettings::SetVolumeValue(c.value);
        EXPECT_EQ(AudioSettings::GetMusicValue(), c.expected);
        EXPECT_EQ(AudioSettings::GetVolumeValue(), c.expected);
        EXPECT_EQ(PlayerProgress::Instance().GetMusicVolume(), c.stored);
        EXPECT_EQ(PlayerProgress::Instance().GetVolumeValue(), c.stored);
    }
}

TEST_F(AudioSettingsTest, NotANumberKeepsTheVolumeAndSaysSo) {
    AudioSettings::SetMusicValue(0.3f);
    AudioSettings::SetVolumeValue(0.6f);
    // NaN compares false with both bounds, so a plain clamp would let it through; it needs a check
    // of its own, and the earlier value must survive in both places.
    AudioSettings::SetMusicValue(std::numeric_limits<float>::quiet_NaN());
    AudioSettings::SetVolumeValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(AudioSettings::GetMusicValue(), 0.3f);
    EXPECT_FLOAT_EQ(AudioSettings::GetVolumeValue(), 0.6f);
    EXPECT_EQ(PlayerProgress::Instance().GetMusicVolume(), 30);
    EXPECT_EQ(PlayerProgress::Instance().GetVolumeValue(), 60);
    EXPECT_TRUE(log.Contains("AudioSettings: music value is not a number; kept 0.3"));
    EXPECT_TRUE(log.Contains("AudioSettings: volume value is not a number; kept 0.6"));
}

}  // namespace
