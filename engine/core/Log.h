#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One log line as it reaches the sink: a channel ("engine", "game", ...), a level and the text.
struct LogRecord {
    LogLevel level;
    std::string_view channel;
    std::string_view message;
};

using LogSink = std::function<void(const LogRecord&)>;

// Every line of the process goes through one replaceable sink; the default writes to stderr.
void SetLogSink(LogSink sink);
void ResetLogSink();
void LogTo(LogLevel level, std::string_view channel, std::string_view message);

inline void Log(std::string_view message) { LogTo(LogLevel::Info, "game", message); }
inline void LogWarning(std::string_view message) { LogTo(LogLevel::Warning, "game", message); }
inline void LogError(std::string_view message) { LogTo(LogLevel::Error, "game", message); }

}  // namespace engine
