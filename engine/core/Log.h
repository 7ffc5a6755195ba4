#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One log line as it reaches the sink: a channel ("physics", "game", ...), a level and the text.
struct LogRecord {
    LogLevel level;
    std::string_view channel;
    std::string_view message;
};

using LogSink = std::function<void(const LogRecord&)>;

// Every line of the process goes through one replaceable sink; the default writes to stderr. The sink is
// called with no lock held: a line it logs itself reaches it right after the line it is handling. Once
// SetLogSink returns, the old sink is no longer running on any other thread.
void SetLogSink(LogSink sink);
void ResetLogSink();

// Listeners hear every line after the sink, in the order they were added, on the thread that logged it and
// with no lock held; they stay when the sink is replaced. A line a listener logs reaches the sink and every
// listener once the current line is done. Once RemoveLogListener returns, that listener is no longer running
// on any other thread. Ids are never reused; removing an unknown id does nothing.
using LogListenerId = unsigned;
LogListenerId AddLogListener(LogSink listener);
void RemoveLogListener(LogListenerId id);
void LogTo(LogLevel level, std::string_view channel, std::string_view message);

// The channel of a line logged from `file`: engine code logs on its module's folder ("physics" for
// engine/physics/..., "engine" for a file directly in engine/), everything else on "game".
std::string_view LogChannelOf(std::string_view file);

// The caller's file comes from __builtin_FILE (GCC and clang alike; clang 14's library has no
// std::source_location).
inline void Log(std::string_view message, const char* file = __builtin_FILE()) {
    LogTo(LogLevel::Info, LogChannelOf(file), message);
}
inline void LogWarning(std::string_view message, const char* file = __builtin_FILE()) {
    LogTo(LogLevel::Warning, LogChannelOf(file), message);
}
inline void LogError(std::string_view message, const char* file = __builtin_FILE()) {
    LogTo(LogLevel::Error, LogChannelOf(file), message);
}

}  // namespace engine
