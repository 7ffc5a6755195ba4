#include "engine/platform/PlatformSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

namespace engine::platform {

PlatformSettings& PlatformSettings::Current() {
    static PlatformSettings settings;
    return settings;
}

void PlatformSettings::LoadFromDataFolder() {
    const auto path = DataFolder::Dir() / "platform.json";
    std::ifstream in(path);
    if (!in) return;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        PlatformSettings& s = Current();
        s.analytics = j.value("analytics", s.analytics);
        s.analyticsCheckSeconds = j.value("analyticsCheckSeconds", s.analyticsCheckSeconds);
        s.rewardedAds = j.value("rewardedAds", s.rewardedAds);
        s.rewardedAdSeconds = j.value("rewardedAdSeconds", s.rewardedAdSeconds);
        s.attributionKey = j.value("attributionKey", s.attributionKey);
    } catch (const std::exception& e) {
        LogTo(LogLevel::Warning, "platform",
              path.string() + ": ignored, not valid settings (" + e.what() + ")");
    }
}

}  // namespace engine::platform
