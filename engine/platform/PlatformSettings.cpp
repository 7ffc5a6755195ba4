/*
 * Turns a small JSON object of mode names, durations and one text into the settings record that
 * the process shares. Loading runs from a size-limited file read to a bounded parse, a check for
 * unknown keys and then one reader per key. The readers write to a copy of the current settings,
 * and the shared record is replaced only after every key has passed. A failure at any step becomes
 * one message, which the load path logs and returns.
 */
#include "engine/platform/PlatformSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/BoundedJson.h"
#include "engine/storage/DataFolder.h"

namespace engine::platform {
namespace {

// One set of limits serves both the file read, through maxBytes, and the JSON parse, so the two
// cannot disagree on what is too large.
constexpr JsonLimits kSettingsLimits{1u << 20, 4};

constexpr std::array<std::string_view, 5> kAnalyticsModes = {"available", "unavailable", "failing",
                                                             "start-fails", "never-answers"};
constexpr std::array<std::string_view, 5> kRewardedAdModes = {"complete", "close", "fail", "none", "silent"};

// Joins the modes for an error message, with " or " before the last: "complete, close, fail, none
// or silent".
template <std::size_t N>
std::string Listed(const std::array<std::string_view, N>& modes) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += i + 1 == N ? " or " : ", ";
        out += modes[i];
    }
    return out;
}

// An absent key succeeds and leaves `out` alone, which is how the base value survives. The match
// is exact, so "Available" fails, and a JSON null counts as present and fails too. The string test
// has to come first because get_ref throws on another type.
template <std::size_t N>
Result<void> ReadMode(const nlohmann::json& j, const char* key, const std::array<std::string_view, N>& modes,
                      std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string() &&
        std::find(modes.begin(), modes.end(), it->get_ref<const std::string&>()) != modes.end()) {
        out = it->get<std::string>();
        return {};
    }
    return Result<void>::Fail(std::string("\"") + key + "\" is " + DescribeJsonValue(*it) + "; it takes " +
                              Listed(modes));
}

// Whole numbers are accepted and stored as doubles, so 3 becomes 3.0. The number test guards the
// conversions after it, which throw on other types.
Result<void> ReadSeconds(const nlohmann::json& j, const char* key, double& out) {
    const auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0.0) {
        out = it->get<double>();
        return {};
    }
    return Result<void>::Fail(std::string("\"") + key + "\" is " + DescribeJsonValue(*it) +
                              "; it takes seconds, 0 or more");
}

Result<void> ReadText(const nlohmann::json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end()) return {};
    if (it->is_string()) {
        out = it->get<std::string>();
        return {};
    }
    return Result<void>::Fail(std::string("\"") + key + "\" is " + DescribeJsonValue(*it) +
                              "; it takes a string");
}

}  // namespace

// Built on the first call. The reference is mutable, so a write through it is seen by every later
// caller.
PlatformSettings& PlatformSettings::Current() {
    static PlatformSettings settings;
    return settings;
}

Result<PlatformSettings> PlatformSettings::Parse(std::string_view text, const PlatformSettings& base) {
    using R = Result<PlatformSettings>;
    Result<nlohmann::json> parsed = ParseBoundedJson(text, kSettingsLimits);
    if (!parsed) return R::Fail("not valid JSON: " + parsed.ErrorMessage());
    const nlohmann::json& j = parsed.Value();
    if (!j.is_object())
        return R::Fail(std::string("the top level is a JSON ") + j.type_name() + ", not an object");
    // Checked before any value is read, so a misspelt key is reported instead of leaving its
    // default in force unnoticed.
    for (const auto& [key, value] : j.items()) {
        static constexpr std::array<std::string_view, 5> kKnown = {
            "analytics", "analyticsCheckSeconds", "rewardedAds", "rewardedAdSeconds", "attributionKey"};
        if (std::find(kKnown.begin(), kKnown.end(), key) == kKnown.end())
            return R::Fail("unknown setting \"" + LogExcerpt(key) + "\"");
    }
    PlatformSettings s = base;
    // All five readers run while the list is being built, before the loop tests the first result.
    // When one fails, `s` may already hold values from the others, which does no harm because it
    // is local and gets dropped. The first failure in this order is the one reported: with both
    // mode settings wrong, the message names only "analytics".
    for (Result<void> r : {ReadMode(j, "analytics", kAnalyticsModes, s.analytics),
                           ReadSeconds(j, "analyticsCheckSeconds", s.analyticsCheckSeconds),
                           ReadMode(j, "rewardedAds", kRewardedAdModes, s.rewardedAds),
                           ReadSeconds(j, "rewardedAdSeconds", s.rewardedAdSeconds),
                           ReadText(j, "attributionKey", s.attributionKey)}) {
        if (!r) return R::Fail(r.ErrorMessage());
    }
    return s;
}

Result<void> PlatformSettings::LoadFromDataFolder() {
    const auto path = DataFolder::Dir() / std::string(kFileName);
    std::string text;
    const StorageStatus read = AtomicFile::Read(path, text, kSettingsLimits.maxBytes);
    if (read.error == StorageError::FileNotFound) return {};
    std::string problem;
    if (!read) {
        problem = read.message;
    } else if (Result<PlatformSettings> parsed = Parse(text, Current()); parsed) {
        // Parse copied its base into its own result, so the shared record can be replaced here
        // without disturbing its input.
        Current() = std::move(parsed).Value();
        return {};
    } else {
        problem = parsed.ErrorMessage();
    }
    const std::string message = path.string() + ": not used, nothing in it applies (" + problem + ")";
    LogTo(LogLevel::Error, "platform", message);
    return Result<void>::Fail(message);
}

}  // namespace engine::platform
