#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::platform {

// The stand-in analytics SDK: the shape of a mobile analytics SDK, writing each event as one JSON line to
// "analytics.jsonl" in the data folder. It never reaches the network.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

// A parameter value: an integer, a text, or an absent text.
using AnalyticsValue = std::variant<std::int64_t, std::string, std::monostate>;
struct AnalyticsParameter {
    std::string key;
    AnalyticsValue value;
};

struct DependencyCheckOutcome {
    bool faulted = false;  // the check itself failed or was cancelled
    std::string error;     // its text when faulted
    DependencyStatus status = DependencyStatus::UnavailableOther;
};

class AnalyticsSdk {
public:
    // Starts the check; `done` runs later on the main thread (through MainThread), never inside this call.
    // Returns an error text when the check cannot even be started.
    static std::optional<std::string> CheckAndFixDependenciesAsync(
        std::function<void(DependencyCheckOutcome)> done);
    static AnalyticsApp DefaultInstance();
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {});
    // Forgets checks that have not answered yet (shutdown, tests).
    static void ForgetPending();
    // Frame side: hands the answers that are due to the main thread.
    static void DeliverDue();
};

}  // namespace engine::platform
