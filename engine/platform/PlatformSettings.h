#pragma once
#include <string>

namespace engine::platform {

// How the platform stand-ins behave. Read from "platform.json" in the data folder when present, then
// overridden by command-line flags, so every SDK path can be exercised by tests and by hand.
struct PlatformSettings {
    // Analytics SDK dependency check: "available", "unavailable", "failing", "start-fails", "never-answers".
    std::string analytics = "available";
    double analyticsCheckSeconds = 1.0;  // how long the dependency check takes, as a phone's SDK roughly does
    // Rewarded advertisements: "complete" (watched to the end), "close" (closed early), "fail" (failed to
    // show), "none" (never ready), "silent" (shows and never calls back).
    std::string rewardedAds = "complete";
    double rewardedAdSeconds = 5.0;
    // Passed to the advertisement SDK when its manager is built; a setting, never a constant in code.
    std::string attributionKey;

    static PlatformSettings& Current();
    // Loads platform.json from the data folder (a missing file keeps the defaults; a broken one is logged).
    static void LoadFromDataFolder();
};

}  // namespace engine::platform
