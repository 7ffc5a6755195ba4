/*
 * Forwards two progress events to process-wide handlers, each kept in a function-local static. A
 * newly set handler replaces the old one, and setting an empty one makes the matching log call do
 * nothing again.
 */
#include "game/progress/ProgressAnalytics.h"

namespace game {
namespace {
std::function<void(int)>& StarsEarned() {
    static std::function<void(int)> handler;
    return handler;
}
std::function<void(BuffId)>& BuffActivated() {
    static std::function<void(BuffId)> handler;
    return handler;
}
}  // namespace

void ProgressAnalytics::LogStarsEarned(int totalStars) {
    if (StarsEarned()) StarsEarned()(totalStars);
}

void ProgressAnalytics::LogBuffActivated(BuffId id) {
    if (BuffActivated()) BuffActivated()(id);
}

void ProgressAnalytics::SetStarsEarnedHandler(std::function<void(int)> handler) {
    StarsEarned() = std::move(handler);
}

void ProgressAnalytics::SetBuffActivatedHandler(std::function<void(BuffId)> handler) {
    BuffActivated() = std::move(handler);
}

}  // namespace game
