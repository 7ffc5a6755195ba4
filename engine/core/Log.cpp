#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

void DefaultSink(const LogRecord& r) {
    const char* level = r.level == LogLevel::Error ? "E" : r.level == LogLevel::Warning ? "W" : "I";
    std::fprintf(stderr, "%s [%.*s] %.*s\n", level, static_cast<int>(r.channel.size()), r.channel.data(),
                 static_cast<int>(r.message.size()), r.message.data());
}

// Audio and loader threads may log too; the sink itself is swapped on the main thread.
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& Sink() {
    static LogSink sink = DefaultSink;
    return sink;
}

}  // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = sink ? std::move(sink) : LogSink(DefaultSink);
}

void ResetLogSink() { SetLogSink(nullptr); }

void LogTo(LogLevel level, std::string_view channel, std::string_view message) {
    std::lock_guard lock(SinkMutex());
    Sink()(LogRecord{level, channel, message});
}

}  // namespace engine
