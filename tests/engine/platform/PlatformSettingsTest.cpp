/*
 * Loads platform.json from a scoped data folder and checks what reaches the one settings object
 * behind PlatformSettings::Current(). A load is all or nothing: a bad file leaves even its valid
 * fields unapplied and logs the reason, while a missing file counts as success. The settings
 * outlive a test, so each test pairs its folder with a Restore.
 */
#include "engine/platform/PlatformSettings.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedDataFolder.h"

using engine::platform::PlatformSettings;
using testing_support::LogCapture;
using testing_support::ScopedDataFolder;

namespace {

// Puts the defaults back when the scope ends, also when a failed ASSERT leaves the test early.
struct Restore {
    ~Restore() { PlatformSettings::Current() = PlatformSettings{}; }
};

}  // namespace

TEST(PlatformSettings, AppliesAWholeValidFile) {
    ScopedDataFolder folder;
    Restore restore;
    folder.Write("platform.json", R"({"analytics": "never-answers", "analyticsCheckSeconds": 0.5,
        "rewardedAds": "silent", "rewardedAdSeconds": 2, "attributionKey": "k-1"})");
    ASSERT_TRUE(PlatformSettings::LoadFromDataFolder().Ok());
    const PlatformSettings& s = PlatformSettings::Current();
    EXPECT_EQ(s.analytics, "never-answers");
    EXPECT_DOUBLE_EQ(s.analyticsCheckSeconds, 0.5);
    EXPECT_EQ(s.rewardedAds, "silent");
    EXPECT_DOUBLE_EQ(s.rewardedAdSeconds, 2.0);
    EXPECT_EQ(s.attributionKey, "k-1");
}

TEST(PlatformSettings, ABadFileAppliesNothingAndSaysWhy) {
    struct Case {
        const char* label;
        std::string text;
        const char* said;
    };
    // Where a row has a good value such as "failing" before the bad one, a loader that applied
    // fields as it read them would leave it behind, and the defaults checked below would not
    // match.
    const Case cases[] = {
        {"unknown analytics mode", R"({"rewardedAds": "fail", "analytics": "sometimes"})",
         "\"analytics\" is the string \"sometimes\"; it takes available, unavailable, failing, start-fails "
         "or "
         "never-answers"},
        {"unknown ads mode", R"({"analytics": "failing", "rewardedAds": "maybe"})", "\"rewardedAds\""},
        {"wrong type after a good field", R"({"analytics": "failing", "rewardedAdSeconds": "5"})",
         "it takes seconds"},
        {"negative seconds", R"({"analytics": "failing", "analyticsCheckSeconds": -1})", "it takes seconds"},
        {"unknown setting", R"({"analytics": "failing", "rewardedAd": "fail"})",
         "unknown setting \"rewardedAd\""},
        {"not an object", "[1]", "not an object"},
        {"too deep", R"({"attributionKey": [[[[["x"]]]]]})", "nests deeper"},
        {"broken", "{\"analytics\": \"failing\", \x01\xff", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScopedDataFolder folder;
        Restore restore;
        LogCapture log;
        folder.Write("platform.json", c.text);
        const auto loaded = PlatformSettings::LoadFromDataFolder();
        EXPECT_FALSE(loaded.Ok());
        EXPECT_TRUE(log.Contains(c.said)) << (loaded.Ok() ? "" : loaded.ErrorMessage());
        EXPECT_TRUE(log.Contains("nothing in it applies"));
        const PlatformSettings& s = PlatformSettings::Current();
        EXPECT_EQ(s.analytics, "available");
        EXPECT_EQ(s.rewardedAds, "complete");
        EXPECT_DOUBLE_EQ(s.rewardedAdSeconds, 5.0);
        for (const std::string& line : log.Lines()) {
            // The broken case holds the bytes 0x01 and 0xff, which must not reach the log raw.
            // 0xff fails this check whether char is signed (-1) or unsigned (255).
            for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line;
        }
    }
}

TEST(PlatformSettings, AMissingFileKeepsTheSettings) {
    ScopedDataFolder folder;
    Restore restore;
    // "none" differs from the default "complete", so a load that reset the settings would show.
    PlatformSettings::Current().rewardedAds = "none";
    EXPECT_TRUE(PlatformSettings::LoadFromDataFolder().Ok());
    EXPECT_EQ(PlatformSettings::Current().rewardedAds, "none");
}
