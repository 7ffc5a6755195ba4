/*
 * Reads the time from one replaceable function kept in a static slot; while that slot is empty, as
 * at start, the system clock answers instead.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {
namespace {
std::function<std::int64_t()>& Source() {
    static std::function<std::int64_t()> source;
    return source;
}
}  // namespace

std::int64_t UtcClock::NowUnixSeconds() {
    if (Source()) return Source()();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void UtcClock::SetSource(std::function<std::int64_t()> source) { Source() = std::move(source); }

}  // namespace engine
