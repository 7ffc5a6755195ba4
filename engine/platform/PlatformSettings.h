#pragma once
#include <string>
#include <string_view>

#include "engine/core/Result.h"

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

    static constexpr std::string_view kFileName = "platform.json";

    static PlatformSettings& Current();
    // `base` with the settings of a platform.json text applied, or why none of them apply: the text is
    // taken whole or not at all (an unknown setting or mode, a wrong type, a negative time).
    static Result<PlatformSettings> Parse(std::string_view text, const PlatformSettings& base);
    // Applies platform.json from the data folder. A missing file keeps the current settings; a broken one
    // changes nothing, is logged as an error and is returned as one.
    [[nodiscard]] static Result<void> LoadFromDataFolder();
};

}  // namespace engine::platform
