/*
 * Stands in for a mobile analytics SDK, with behaviour chosen by PlatformSettings. A dependency
 * check does not answer at once: it queues its outcome with a due time, and a frame hook later
 * takes the due answers out and posts them to the main thread. Logging is separate and does not
 * look at the check: each event is opened, appended and closed on its own in analytics.jsonl, and
 * a failed write costs that event but is not passed on to the caller.
 */
#include "engine/platform/AnalyticsSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/platform/PlatformSettings.h"
#include "engine/scene/FrameLoop.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/time/Time.h"

namespace engine::platform {
namespace {

struct Pending {
    double due;
    std::function<void(DependencyCheckOutcome)> done;
    DependencyCheckOutcome outcome;
};
// Guards g_pending only; the callbacks are posted after it is released.
std::mutex g_pendingMutex;
std::vector<Pending> g_pending;

// Lines that could not be written: the first loss is reported, the rest counted until writing works again.
long long g_droppedLines = 0;

// The counter rises on every loss but only the step from 0 to 1 logs. Three failures in a row give
// one warning and a count of 3, which the next successful write reports and resets.
void Dropped(const std::string& why) {
    if (g_droppedLines++ == 0)
        LogTo(LogLevel::Warning, "platform",
              "analytics: " + why + "; events are dropped until it works again");
}

}  // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers
    // that check switches can point out a new enumerator.
    return "UnavailableOther";
}

std::optional<std::string> AnalyticsSdk::CheckAndFixDependenciesAsync(
    std::function<void(DependencyCheckOutcome)> done) {
    const PlatformSettings settings = PlatformSettings::Current();
    if (settings.analytics == "start-fails") return std::string("the dependency checker is not available");
    // From the caller's side this looks like a check that started, yet `done` is discarded and
    // will not run.
    if (settings.analytics == "never-answers") return std::nullopt;
    DependencyCheckOutcome outcome;
    // A faulted outcome keeps the default status, UnavailableOther, so read `faulted` before
    // `status`.
    if (settings.analytics == "failing") {
        outcome.faulted = true;
        outcome.error = "dependency check task faulted";
    } else if (settings.analytics == "unavailable") {
        outcome.status = DependencyStatus::UnavailableMissing;
    } else {
        outcome.status = DependencyStatus::Available;
    }
    // The answer comes back on the main thread after the configured time on the frame clock, so headless
    // runs with a fixed delta see it on the same frame every time.
    std::lock_guard lock(g_pendingMutex);
    // Asked at 12.5 s with a 1 s delay, the answer is due at 13.5 s. A negative delay counts as
    // zero and still waits for the hook.
    g_pending.push_back(Pending{Time::UnscaledTime() + std::max(0.0, settings.analyticsCheckSeconds),
                                std::move(done), outcome});
    FrameLoop::SetHook(FrameLoop::Hook::Input, 900, &AnalyticsSdk::DeliverDue);
    return std::nullopt;
}

void AnalyticsSdk::DeliverDue() {
    std::vector<Pending> due;
    {
        std::lock_guard lock(g_pendingMutex);
        const double now = Time::UnscaledTime();
        for (auto it = g_pending.begin(); it != g_pending.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = g_pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Posting outside the lock lets a callback start another check without deadlocking on the
    // mutex.
    for (auto& p : due) MainThread::Post([p = std::move(p)]() { p.done(p.outcome); });
}

// Answers already handed to MainThread are not recalled.
void AnalyticsSdk::ForgetPending() {
    std::lock_guard lock(g_pendingMutex);
    g_pending.clear();
}

AnalyticsApp AnalyticsSdk::DefaultInstance() { return AnalyticsApp{}; }

void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& p : parameters) {
        // Starts as JSON null, which is what an absent text is written as.
        nlohmann::ordered_json v;
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
            v = *i;
        } else if (const auto* s = std::get_if<std::string>(&p.value)) {
            v = *s;
        }
        // Pairs in an array keep the order and any repeated keys, as in
        // [["level",3],["mode",null]].
        params.push_back(nlohmann::ordered_json::array({p.key, v}));
    }
    line["params"] = params;
    line["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    const auto dir = DataFolder::EnsureExists();
    if (!dir) return Dropped("no data folder");
    // Opened without waiting: a FIFO or a device planted at the log's name would hold the game for ever.
    int fd = -1;
    if (const StorageStatus opened =
            AtomicFile::OpenRegular(dir.Value() / "analytics.jsonl", O_WRONLY | O_APPEND | O_CREAT, fd);
        !opened)
        return Dropped("cannot open analytics.jsonl (" + opened.message + ")");
    // dump() without an indent escapes line breaks inside texts, so one event stays on one line.
    const std::string text = line.dump() + '\n';
    std::size_t done = 0;
    // A write may take only part of the text: if 80 of 120 bytes go out, the next turn sends the
    // other 40. An interrupted call is retried; any other failure ends the loop short.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done < text.size()) return Dropped("cannot write analytics.jsonl (disk full?)");
    if (g_droppedLines > 0) {
        LogTo(LogLevel::Warning, "platform",
              "analytics: writing again after " + std::to_string(g_droppedLines) + " events dropped");
        g_droppedLines = 0;
    }
}

}  // namespace engine::platform
