#include "engine/core/Log.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

void DefaultSink(const LogRecord& r) {
    const char* level = r.level == LogLevel::Error ? "E" : r.level == LogLevel::Warning ? "W" : "I";
    std::fprintf(stderr, "%s [%.*s] %.*s\n", level, static_cast<int>(r.channel.size()), r.channel.data(),
                 static_cast<int>(r.message.size()), r.message.data());
}

// Audio and loader threads may log too; the sink itself is swapped on the main thread.
struct SinkState {
    std::mutex mutex;
    std::condition_variable idle;
    std::shared_ptr<const LogSink> sink = std::make_shared<const LogSink>(DefaultSink);
    int calls = 0;  // LogTo calls delivering to a sink, on every thread
};

SinkState& State() {
    static SinkState s;
    return s;
}

struct Line {
    LogLevel level;
    std::string channel;
    std::string message;
};

// While this thread is inside the sink: the lines the sink logs, delivered once it returns.
thread_local std::vector<Line>* tLater = nullptr;

std::shared_ptr<const LogSink> CurrentSink() {
    SinkState& s = State();
    std::lock_guard lock(s.mutex);
    return s.sink;
}

// The path of the tree's root as this build spells it (absolute, or relative to the build folder).
std::string_view RootOfTree() {
    static const std::string root = [] {
        const std::string_view self = __builtin_FILE();
        constexpr std::string_view kSelf = "engine/core/Log.cpp";
        return self.size() >= kSelf.size() && self.substr(self.size() - kSelf.size()) == kSelf
                   ? std::string(self.substr(0, self.size() - kSelf.size()))
                   : std::string();
    }();
    return root;
}

}  // namespace

void SetLogSink(LogSink sink) {
    auto next = std::make_shared<const LogSink>(sink ? std::move(sink) : LogSink(DefaultSink));
    SinkState& s = State();
    std::unique_lock lock(s.mutex);
    const int own = tLater ? 1 : 0;  // a sink may replace itself
    s.idle.wait(lock, [&] { return s.calls == own; });
    s.sink = std::move(next);
}

void ResetLogSink() { SetLogSink(nullptr); }

void LogTo(LogLevel level, std::string_view channel, std::string_view message) {
    if (tLater) {
        tLater->push_back(Line{level, std::string(channel), std::string(message)});
        return;
    }
    SinkState& s = State();
    std::shared_ptr<const LogSink> sink;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        ++s.calls;
    }
    std::vector<Line> later;
    tLater = &later;
    struct Done {
        SinkState& s;
        ~Done() {
            tLater = nullptr;
            std::lock_guard lock(s.mutex);
            --s.calls;
            s.idle.notify_all();
        }
    } done{s};
    (*sink)(LogRecord{level, channel, message});
    for (std::size_t i = 0; i < later.size(); ++i) {
        const Line line = std::move(later[i]);  // the sink may log more while handling this one
        sink = CurrentSink();                   // or have replaced itself
        (*sink)(LogRecord{line.level, line.channel, line.message});
    }
}

std::string_view LogChannelOf(std::string_view file) {
    const std::string_view root = RootOfTree();
    if (!root.empty() && file.substr(0, root.size()) == root) {
        file.remove_prefix(root.size());
    } else {
        // Another spelling of the path: from its last "engine/" folder on, if it has one.
        std::size_t at = std::string_view::npos;
        for (std::size_t p = file.find("engine/"); p != std::string_view::npos;
             p = file.find("engine/", p + 1))
            if (p == 0 || file[p - 1] == '/') at = p;
        if (at == std::string_view::npos) return "game";
        file.remove_prefix(at);
    }
    constexpr std::string_view kEngine = "engine/";
    if (file.substr(0, kEngine.size()) != kEngine) return "game";
    file.remove_prefix(kEngine.size());
    const std::size_t slash = file.find('/');
    return slash == std::string_view::npos ? std::string_view("engine") : file.substr(0, slash);
}

}  // namespace engine
